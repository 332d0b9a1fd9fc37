// The --format option that the commands with rows to write share.
#pragma once

#include "channel_rows.h"

#include <CLI/CLI.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pacsdk::tool
{

// The first of the formats is the default.
inline void add_format_option(CLI::App& command, OutputFormat& format,
                              const std::vector<std::pair<std::string, OutputFormat>>& formats)
{
    std::vector<std::string> names;
    std::string listed;
    for (const auto& [name, value] : formats) {
        names.push_back(name);
        listed += (listed.empty() ? "" : "|") + name;
    }
    command
        .add_option_function<std::string>(
            "--format",
            [&format, formats](const std::string& named) {
                for (const auto& [name, value] : formats) {
                    if (name == named)
                        format = value;
                }
            },
            "Output format: " + listed + " (" + names.front() + " unless given)")
        ->check(CLI::IsMember(names))
        ->option_text(listed);
}

} // namespace pacsdk::tool
