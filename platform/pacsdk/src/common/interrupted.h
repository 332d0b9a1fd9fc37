// The one way the library waits and calls the system: a call that a signal interrupts is made
// again, and a wait goes on for what is left of its time, so that a signal neither fails a
// read nor makes it wait longer than its deadline.
#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <poll.h>

namespace pacsdk
{

// What is left until `until`, never negative, rounded up to the microsecond so that a wait
// never ends before it.
inline timespec time_left_until(std::chrono::steady_clock::time_point until)
{
    const auto left =
        std::chrono::ceil<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
    const int64_t micros = std::max<int64_t>(left.count(), 0);
    return timespec{static_cast<time_t>(micros / 1000000),
                    static_cast<long>(micros % 1000000) * 1000};
}

// Calls `call` until it does not fail with EINTR; a call that waits works out its time anew
// each time.
template <class Call> auto again_if_interrupted(const Call& call)
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// Waits until the descriptor has one of the events or `until` comes: 1 when it has, 0 when
// the time ran out, -1 with errno on failure.
inline int wait_for_events(pollfd& waited, std::chrono::steady_clock::time_point until)
{
    return again_if_interrupted([&] {
        const timespec left = time_left_until(until);
        return ppoll(&waited, 1, &left, nullptr);
    });
}

} // namespace pacsdk
