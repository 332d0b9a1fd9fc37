// The one point in time by which a read must be over: name lookup, connect, request and answer
// all take their time from it, so together they never take longer than the slot's timeout.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <sys/time.h>

namespace pacsdk
{

class Deadline
{
public:
    using Clock = std::chrono::steady_clock;

    explicit Deadline(std::chrono::milliseconds budget)
        : m_budget(budget), m_end(Clock::now() + budget)
    {
    }

    // The same budget, ending that much later: for a wait that is no part of it.
    Deadline later_by(Clock::duration wait) const
    {
        Deadline later = *this;
        later.m_end += wait;
        return later;
    }

    std::chrono::milliseconds budget() const { return m_budget; }
    Clock::time_point end() const { return m_end; }
    bool passed() const { return Clock::now() >= m_end; }

    // What is left, never negative, rounded up so that a wait never ends before the deadline.
    std::chrono::microseconds left() const
    {
        const auto remaining = std::chrono::ceil<std::chrono::microseconds>(m_end - Clock::now());
        return std::max(remaining, std::chrono::microseconds{0});
    }

    int left_ms() const
    {
        return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left()).count());
    }

    timeval left_timeval() const
    {
        const auto remaining = left().count();
        return timeval{static_cast<time_t>(remaining / 1000000),
                       static_cast<suseconds_t>(remaining % 1000000)};
    }

    // The reason a read gives when the deadline passed while it was doing something.
    std::string expired_while(const std::string& doing) const
    {
        return "timeout after " + std::to_string(m_budget.count()) + " ms " + doing;
    }

private:
    std::chrono::milliseconds m_budget;
    Clock::time_point m_end;
};

} // namespace pacsdk
