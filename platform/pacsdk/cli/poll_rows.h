// The rows of a poll: CSV with a header, or one JSON object a line; each row is a poll's UTC
// time, then its values or why it failed, and whether it overran its interval.
#pragma once

#include "channel_rows.h"

#include <optional>
#include <string>
#include <vector>

namespace pacsdk::tool
{

struct PollRow {
    std::string time;
    // One per watched channel when the poll read; empty when it failed.
    std::vector<float> values;
    // The library's line when it failed.
    std::string failure;
    bool overran = false;
};

// The header line for CSV, nothing for JSON lines.
std::string poll_header(const std::vector<int>& channels, OutputFormat format);
std::string poll_row_text(const std::vector<int>& channels, const PollRow& row,
                          OutputFormat format);

} // namespace pacsdk::tool
