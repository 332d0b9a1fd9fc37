// What a run of polls comes to, for its end: polls, failures, overruns, and the minimum,
// maximum and mean of each channel over the polls that read it.
#pragma once

#include <string>
#include <vector>

namespace pacsdk::tool
{

class PollSummary
{
public:
    explicit PollSummary(std::vector<int> channels);

    void add_values(const std::vector<float>& values);
    void add_failure() { ++m_polls, ++m_failures; }
    void add_overrun() { ++m_overruns; }
    bool any_failed() const { return m_failures > 0; }

    // "pacsdk: 5 polls, 0 failed, 0 overran" and a line for each channel.
    std::string text() const;

private:
    struct Range {
        double minimum = 0, maximum = 0, sum = 0;
        int count = 0;
    };

    std::vector<int> m_channels;
    std::vector<Range> m_ranges;
    int m_polls = 0;
    int m_failures = 0;
    int m_overruns = 0;
};

} // namespace pacsdk::tool
