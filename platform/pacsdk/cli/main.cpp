// pacsdk: the backplane's command-line tool. Every command gives 0 on success, 1 when its read
// failed or its file was refused, and 2 for bad usage, with one line that says why.
#include "command.h"
#include "exit_codes.h"

#include <cstdio>
#include <vector>

namespace
{

using namespace pacsdk::tool;

int usage_fault(const std::string& why)
{
    std::fprintf(stderr, "pacsdk: %s; see pacsdk --help\n", why.c_str());
    return exit_usage;
}

int run_tool(int argc, char** argv)
{
    CLI::App tool("Sets up and reads the controller's backplane: checks the backplane file, "
                  "reads, watches and finds the modules",
                  "pacsdk");
    tool.get_formatter()->label("SUBCOMMAND", "COMMAND");
    tool.get_formatter()->label("Subcommands", "Commands");
    tool.set_version_flag("--version", "pacsdk " PACSDK_TOOL_VERSION);
    std::vector<Command> commands = {add_check(tool), add_read(tool), add_watch(tool)};
#if PACSDK_TOOL_SCANS
    commands.push_back(add_scan(tool));
#endif
#if PACSDK_TOOL_LISTS_IIO
    commands.push_back(add_iio(tool));
#endif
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
    try {
        return run_tool(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pacsdk: %s\n", error.what());
        return exit_failure;
    }
}
