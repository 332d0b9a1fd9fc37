/*
 * Keeps the absolute time at which the next poll is due. The caller waits, polls, then calls next
 * with the time the poll ended, which moves the due time on by whole intervals.
 */
#include "poll_schedule.h"

#include <cerrno>
#include <ctime>

namespace pacsdk::tool
{

PollSchedule::PollSchedule(std::chrono::milliseconds interval)
    : m_interval(interval), m_due(Clock::now())
{
}

bool PollSchedule::next(Clock::time_point ended)
{
    m_due += m_interval;
    if (ended <= m_due)
        return false;
    // With an interval of 100 ms, a poll due at 0 that ends at 250 leaves m_due at 100; missed is
    // 150 / 100 + 1 = 2, so the next is due at 300.
    const auto missed = (ended - m_due) / m_interval + 1;
    m_due += missed * m_interval;
    return true;
}

bool PollSchedule::wait() const
{
    // steady_clock is CLOCK_MONOTONIC, so its time is an absolute time of that clock.
    const auto since_epoch = m_due.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
    const timespec due{static_cast<time_t>(seconds.count()),
                       static_cast<long>(std::chrono::nanoseconds(since_epoch - seconds).count())};
    for (;;) {
        const int slept = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
        if (slept == 0)
            return true;
        if (slept == EINTR)
            return false;
    }
}

} // namespace pacsdk::tool
