// What a run of polls comes to, for its end: polls, failures, overruns, and the minimum,
// maximum and mean of each channel over the polls that read it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pacsdk::tool
{

class PollSummary
{
public:
    // A poll, failed when the read of any of its slots failed.
    void add_poll(bool failed) { ++m_polls, m_failures += failed ? 1 : 0; }
    void add_overrun() { ++m_overruns; }
    // A channel the polls read, so that it has its line even before any poll.
    void add_channel(const std::string& channel) { range_of(channel); }
    // A channel's value in a poll, or none when its slot's read failed; the channels keep the
    // order in which they first came.
    void add_value(const std::string& channel, std::optional<float> value);
    bool any_failed() const { return m_failures > 0; }

    // "pacsdk: 5 polls, 0 failed, 0 overran" and a line for each channel.
    std::string text() const;

private:
    struct Range {
        double minimum = 0, maximum = 0, sum = 0;
        int count = 0;
    };

    Range& range_of(const std::string& channel);

    std::vector<std::pair<std::string, Range>> m_ranges;
    int m_polls = 0;
    int m_failures = 0;
    int m_overruns = 0;
};

} // namespace pacsdk::tool
