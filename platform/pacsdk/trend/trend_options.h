// What `pacsdk trend` is asked: the slots and channels as `pacsdk watch` takes them, the poll
// interval, the span the window shows and, for a report, a count of polls and the files to write.
// The tool parses them for its help and its refusals; the trend program, which it starts with
// the same words, parses them again with the same rows.
#pragma once

#include "slot_argument.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace pacsdk::tool
{

// The most polls the window keeps: an hour at every 10 ms.
inline constexpr long max_kept_polls = 360000;

struct TrendOptions {
    SlotSelection selection;
    int interval_ms = 1000;
    int span_s = 600;
    std::optional<long> count;
    std::string png_path;
    std::string csv_path;
};

// The command's options and arguments, bound to options.
void add_trend_options(CLI::App& command, TrendOptions& options);

// Empty when the options go together; else why they do not, as one line.
std::string trend_options_fault(const TrendOptions& options);

// The words that give the trend program the same options again.
std::vector<std::string> trend_arguments(const TrendOptions& options);

} // namespace pacsdk::tool
