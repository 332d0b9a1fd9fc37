#include "poll_rows.h"
#include "common/number_text.h"

namespace pacsdk::tool
{

namespace
{

// "overran" when the poll took longer than its interval; else the failure, if any.
std::string csv_status(const PollRow& row)
{
    std::string status = row.failure;
    if (row.overran)
        status = status.empty() ? "overran its interval" : status + "; overran its interval";
    return csv_field(status);
}

std::string csv_row(const std::vector<int>& channels, const PollRow& row)
{
    std::string text = row.time;
    for (std::size_t index = 0; index < channels.size(); ++index)
        text += "," + (row.values.empty() ? "" : float_text(row.values[index]));
    return text + "," + csv_status(row) + "\n";
}

std::string json_row(const std::vector<int>& channels, const PollRow& row)
{
    std::string text = "{\"time\":\"" + row.time + "\"";
    if (row.values.empty()) {
        text += ",\"failure\":" + json_string(row.failure);
    } else {
        text += ",\"values\":{";
        for (std::size_t index = 0; index < channels.size(); ++index)
            text += (index == 0 ? "\"" : ",\"") + std::to_string(channels[index]) +
                    "\":" + json_number(row.values[index], float_text(row.values[index]));
        text += "}";
    }
    if (row.overran)
        text += ",\"overran\":true";
    return text + "}\n";
}

} // namespace

std::string poll_header(const std::vector<int>& channels, OutputFormat format)
{
    if (format != OutputFormat::csv)
        return "";
    std::string text = "time";
    for (const int channel : channels)
        text += ",channel " + std::to_string(channel);
    return text + ",status\n";
}

std::string poll_row_text(const std::vector<int>& channels, const PollRow& row, OutputFormat format)
{
    return format == OutputFormat::json ? json_row(channels, row) : csv_row(channels, row);
}

} // namespace pacsdk::tool
