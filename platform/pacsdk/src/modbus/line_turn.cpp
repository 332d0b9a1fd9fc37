/*
 * Takes an advisory flock by polling until the deadline and hands it over as a LineTurn, whose
 * destructor unlocks; a descriptor of -1 marks a turn with nothing to unlock.
 */
#include "modbus/line_turn.h"

#include <algorithm>
#include <cerrno>
#include <sys/file.h>
#include <thread>
#include <utility>

namespace pacsdk
{

namespace
{

// There is no timed flock: a waiting read asks again this often.
constexpr std::chrono::milliseconds asked_again(1);

} // namespace

Result<LineTurn> LineTurn::take(int line, const Deadline& deadline)
{
    bool waited = false;
    while (flock(line, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR)
            return failed_with_errno("cannot lock the line", error);
        waited = true;
        // Tested after an attempt, so a free line is taken even when the deadline has passed.
        if (deadline.passed())
            return tl::unexpected(busy(deadline));
        // With 0.4 ms left it sleeps 0.4 ms, not a whole one.
        std::this_thread::sleep_for(
            std::min<Deadline::Clock::duration>(asked_again, deadline.left()));
    }
    return LineTurn(line, waited);
}

Failure LineTurn::busy(const Deadline& deadline)
{
    return Failure{FailureKind::timeout,
                   deadline.expired_while("waiting for another program on the same line")};
}

// Leaves -1 in the source so that only the new turn unlocks.
LineTurn::LineTurn(LineTurn&& other) noexcept
    : m_line(std::exchange(other.m_line, -1)), m_waited(other.m_waited)
{
}

LineTurn::~LineTurn()
{
    if (m_line >= 0)
        flock(m_line, LOCK_UN);
}

} // namespace pacsdk
