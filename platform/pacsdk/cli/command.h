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

// Each adds the command by the name the command line calls it.
Command add_check(CLI::App& tool, const char* name);
Command add_read(CLI::App& tool, const char* name);
Command add_watch(CLI::App& tool, const char* name);
Command add_trend(CLI::App& tool, const char* name);
Command add_scan(CLI::App& tool, const char* name);
Command add_iio(CLI::App& tool, const char* name);
Command add_hwmon(CLI::App& tool, const char* name);
Command add_publish(CLI::App& tool, const char* name);

} // namespace pacsdk::tool
