// The rows of a poll: CSV with a header, or one JSON object a line.
// Each row is a poll's UTC time and the controller, then for each slot its values with their
// channels' names and units, whether they are simulated, or why the slot's read failed; and
// whether the poll overran its interval.
#pragma once

#include "channel_rows.h"
#include "watch_plan.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace pacsdk::tool
{

struct SlotReading {
    // One per column of the slot when its read gave values; empty when it failed.
    std::vector<float> values;
    // The failed read's line.
    std::string failure;
};

struct PollRow {
    std::chrono::system_clock::time_point time;
    // One per slot of the plan.
    std::vector<SlotReading> slots;
    bool overran = false;
};

// The header line for CSV, nothing for JSON.
std::string poll_header(const WatchPlan& plan, OutputFormat format);
std::string poll_row_text(const WatchPlan& plan, const PollRow& row, OutputFormat format);

} // namespace pacsdk::tool
