#include "poll_summary.h"
#include "common/number_text.h"

#include <algorithm>
#include <cmath>

namespace pacsdk::tool
{

PollSummary::PollSummary(std::vector<int> channels)
    : m_channels(std::move(channels)), m_ranges(m_channels.size())
{
}

void PollSummary::add_values(const std::vector<float>& values)
{
    ++m_polls;
    for (std::size_t index = 0; index < values.size(); ++index) {
        // A NaN has no place in a range; the rows show it.
        if (std::isnan(values[index]))
            continue;
        Range& range = m_ranges[index];
        const double value = values[index];
        range.minimum = range.count == 0 ? value : std::min(range.minimum, value);
        range.maximum = range.count == 0 ? value : std::max(range.maximum, value);
        range.sum += value;
        ++range.count;
    }
}

std::string PollSummary::text() const
{
    std::string text = "pacsdk: " + std::to_string(m_polls) + " polls, " +
                       std::to_string(m_failures) + " failed, " + std::to_string(m_overruns) +
                       " overran\n";
    for (std::size_t index = 0; index < m_channels.size(); ++index) {
        const Range& range = m_ranges[index];
        text += "pacsdk: channel " + std::to_string(m_channels[index]) + ": ";
        if (range.count == 0) {
            text += "no value\n";
            continue;
        }
        const auto mean = static_cast<float>(range.sum / range.count);
        text += "minimum " + float_text(static_cast<float>(range.minimum)) + ", maximum " +
                float_text(static_cast<float>(range.maximum)) + ", mean " + float_text(mean) + "\n";
    }
    return text;
}

} // namespace pacsdk::tool
