// Each command of the tool lives in a file of its own and adds itself to the tool's parser:
// its options, its help and what it runs once the command line has been parsed.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>

namespace pacsdk::tool
{

struct Command {
    CLI::App* app = nullptr;
    // Runs after a successful parse; gives the exit code.
    std::function<int()> run;
};

Command add_check(CLI::App& tool);
Command add_read(CLI::App& tool);
Command add_watch(CLI::App& tool);
Command add_scan(CLI::App& tool);
Command add_iio(CLI::App& tool);

} // namespace pacsdk::tool
