// pacsdk: the backplane's command-line tool. Every command gives 0 on success, 1 when its read
// failed or its file was refused, and 2 for bad usage, with one line that says why.
#include "command.h"
#include "exit_codes.h"
#include "standard_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{

using namespace pacsdk::tool;

int usage_fault(const std::string& why)
{
    std::fprintf(stderr, "pacsdk: %s; see pacsdk --help\n", why.c_str());
    return exit_usage;
}

struct CommandEntry {
    const char* name;
    Command (*add)(CLI::App& tool, const char* name);
};

// In the order the help lists them.
const CommandEntry command_entries[] = {
    {"check", add_check}, {"read", add_read}, {"watch", add_watch}, {"trend", add_trend},
#if PACSDK_TOOL_SCANS
    {"scan", add_scan},
#endif
#if PACSDK_TOOL_LISTS_IIO
    {"iio", add_iio},
#endif
};

bool is_on_line(const char* name, int argc, char** argv)
{
    return std::any_of(argv + 1, argv + argc,
                       [name](const char* argument) { return std::strcmp(argument, name) == 0; });
}

// A script runs the tool once per read, and building every command's parser costs about as much
// as the read itself. A line that starts with a command gets the parsers of the commands it names,
// which are all that its parse can reach; any other line (help, the version, an unknown word)
// gets them all.
std::vector<Command> add_commands(CLI::App& tool, int argc, char** argv)
{
    const bool starts_with_command =
        argc > 1 && std::any_of(std::begin(command_entries), std::end(command_entries),
                                [argv](const CommandEntry& entry) {
                                    return std::strcmp(entry.name, argv[1]) == 0;
                                });
    std::vector<Command> commands;
    for (const CommandEntry& entry : command_entries) {
        if (!starts_with_command || is_on_line(entry.name, argc, argv))
            commands.push_back(entry.add(tool, entry.name));
    }
    return commands;
}

int run_tool(int argc, char** argv)
{
    CLI::App tool("Sets up and reads the controller's backplane: checks the backplane file, "
                  "reads, watches and finds the modules",
                  "pacsdk");
    tool.get_formatter()->label("SUBCOMMAND", "COMMAND");
    tool.get_formatter()->label("Subcommands", "Commands");
    tool.set_version_flag("--version", "pacsdk " PACSDK_TOOL_VERSION);
    const std::vector<Command> commands = add_commands(tool, argc, argv);
    // What is left over after the commands' own words is an unknown command, told as such.
    tool.allow_extras();
    for (const Command& command : commands)
        command.app->allow_extras(false);
    try {
        tool.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and the version are written as asked; any other fault is one line.
        if (error.get_exit_code() == 0)
            return tool.exit(error);
        return usage_fault(error.what());
    }
    if (!tool.remaining().empty())
        return usage_fault(tool.remaining().front() + (tool.remaining().front().rfind('-', 0) == 0
                                                           ? ": no such option"
                                                           : ": no such command"));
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
