// When each poll starts: on absolute times start + k × interval, so that polls do not drift. A
// poll that runs past the start of the next one has overrun: the next starts at the first of
// those times still ahead, never queued behind it.
#pragma once

#include <chrono>

namespace pacsdk::tool
{

class PollSchedule
{
public:
    using Clock = std::chrono::steady_clock;

    explicit PollSchedule(std::chrono::milliseconds interval);

    // The start of the poll about to run.
    Clock::time_point due() const { return m_due; }
    // Moves on after a poll that ended at `ended`; true when it overran its interval.
    bool next(Clock::time_point ended);
    // Sleeps until the next poll is due; false when a signal broke the sleep off.
    bool wait() const;

private:
    Clock::duration m_interval;
    Clock::time_point m_due;
};

} // namespace pacsdk::tool
