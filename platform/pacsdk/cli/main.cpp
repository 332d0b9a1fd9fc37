// pacsdk: the backplane's command-line tool. Every command gives 0 on success, 1 when its read
// failed or its file was refused, and 2 for bad usage, with one line that says why.
#include "command.h"
#include "exit_codes.h"
#include "standard_output.h"

#include "common/printable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

namespace
{

using namespace pacsdk;
using namespace pacsdk::tool;

int usage_fault(const std::string& why)
{
    std::fprintf(stderr, "pacsdk: %s; see pacsdk --help\n", printable(why).c_str());
    return exit_usage;
}

struct CommandEntry {
    const char* name;
    Command (*add)(CLI::App& tool, const char* name);
};

// In the order the help lists them.
const CommandEntry command_entries[] = {
    {"check", add_check},     {"read", add_read}, {"watch", add_watch}, {"trend", add_trend},
#if MORVANE_WITH_MODBUS
    {"scan", add_scan},
#endif
#if MORVANE_WITH_IIO
    {"iio", add_iio},
#endif
#if MORVANE_WITH_HWMON
    {"hwmon", add_hwmon},
#endif
#if MORVANE_WITH_MQTT
    {"publish", add_publish},
#endif
};

// A line that starts with a command gets that command's parser alone: the words after it are
// its own, even one that names another command, and a script that runs the tool once per read
// does not pay for parsers it cannot reach. Any other line (help, the version, an unknown word)
// gets them all.
std::vector<Command> add_commands(CLI::App& tool, int argc, char** argv)
{
    const auto* const named =
        argc > 1 ? std::find_if(std::begin(command_entries), std::end(command_entries),
                                [argv](const CommandEntry& entry) {
                                    return std::strcmp(entry.name, argv[1]) == 0;
                                })
                 : std::end(command_entries);
    std::vector<Command> commands;
    for (const CommandEntry& entry : command_entries) {
        if (named == std::end(command_entries) || named == &entry) {
            commands.push_back(entry.add(tool, entry.name));
            commands.back().app->group("Commands");
        }
    }
    return commands;
}

// What is left over after the commands' own words: an unknown command or option, told as such
// even where help was asked for with it.
std::optional<std::string> leftover_fault(const CLI::App& tool)
{
    const std::vector<std::string> remaining = tool.remaining();
    if (remaining.empty())
        return std::nullopt;
    const std::string& word = remaining.front();
    return word + (word.rfind('-', 0) == 0 ? ": no such option" : ": no such command");
}

// Help or the version, written as every other output is, so that a failed write is said with
// its own cause.
int asked_text(const CLI::App& tool, const CLI::ParseError& asked)
{
    std::ostringstream text;
    const int exit_code = tool.exit(asked, text);
    write_flushed(text.str());
    return exit_code;
}

int run_tool(int argc, char** argv)
{
    CLI::App tool("Sets up and reads the controller's backplane: checks the backplane file, "
                  "reads, watches and finds the modules",
                  "pacsdk");
    tool.get_formatter()->label("SUBCOMMAND", "COMMAND");
    tool.get_formatter()->label("Subcommands", "Commands");
    tool.set_version_flag("--version", "pacsdk " PACSDK_TOOL_VERSION);
    tool.footer("Every number is a whole number in decimal: 010 is ten, and 0x7 or 1.5 is refused. "
                "A command's words are its own, even one that names another command.");
    const std::vector<Command> commands = add_commands(tool, argc, argv);
    // What is left over after the commands' own words is an unknown command, told as such.
    tool.allow_extras();
    for (const Command& command : commands)
        command.app->allow_extras(false);
    try {
        tool.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and the version are written as asked; any other fault is one line.
        if (const std::optional<std::string> leftover = leftover_fault(tool))
            return usage_fault(*leftover);
        if (error.get_exit_code() == 0)
            return asked_text(tool, error);
        return usage_fault(error.what());
    }
    if (const std::optional<std::string> leftover = leftover_fault(tool))
        return usage_fault(*leftover);
    for (const Command& command : commands) {
        if (command.app->parsed())
            return command.run();
    }
    return usage_fault("a command is needed");
}

} // namespace

int main(int argc, char** argv)
{
    if (!standard_output_open())
        return exit_failure;
    try {
        return with_output_flushed(run_tool(argc, argv));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pacsdk: %s\n", error.what());
        return exit_failure;
    }
}
