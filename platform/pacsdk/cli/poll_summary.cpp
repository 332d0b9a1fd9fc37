/*
 * Folds each channel's values into a running minimum, maximum, sum and count, beside the counts of
 * polls, failures and overruns. A value reaches its entry through range_of, which creates the
 * entry on first use. The text is made from these totals alone, so memory does not grow with the
 * number of polls.
 */
#include "poll_summary.h"
#include "common/number_text.h"

#include <algorithm>
#include <cmath>

namespace pacsdk::tool
{

PollSummary::Range& PollSummary::range_of(const std::string& channel)
{
    for (auto& [name, range] : m_ranges) {
        if (name == channel)
            return range;
    }
    // The reference holds only until the next new channel, since growing the vector can move its
    // entries.
    return m_ranges.emplace_back(channel, Range{}).second;
}

void PollSummary::add_value(const std::string& channel, std::optional<float> value)
{
    Range& range = range_of(channel);
    // A NaN has no place in a range; the rows show it.
    if (!value || std::isnan(*value))
        return;
    const double number = *value;
    // The first value replaces the zeros a Range starts with; compared with them, a lone 5 would
    // give a minimum of 0.
    range.minimum = range.count == 0 ? number : std::min(range.minimum, number);
    range.maximum = range.count == 0 ? number : std::max(range.maximum, number);
    range.sum += number;
    ++range.count;
}

std::string PollSummary::text() const
{
    std::string text = "pacsdk: " + std::to_string(m_polls) + " polls, " +
                       std::to_string(m_failures) + " failed, " + std::to_string(m_overruns) +
                       " overran\n";
    for (const auto& [channel, range] : m_ranges) {
        text += "pacsdk: " + channel + ": ";
        if (range.count == 0) {
            text += "no value\n";
            continue;
        }
        // The mean is over the values that came, not the polls: 1.5 and 2.5 from three polls give
        // 4 / 2 = 2.
        const auto mean = static_cast<float>(range.sum / range.count);
        text += "minimum " + float_text(static_cast<float>(range.minimum)) + ", maximum " +
                float_text(static_cast<float>(range.maximum)) + ", mean " + float_text(mean) + "\n";
    }
    return text;
}

} // namespace pacsdk::tool
