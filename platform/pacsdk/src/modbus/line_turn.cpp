#include "modbus/line_turn.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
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
    const int held = fcntl(line, F_DUPFD_CLOEXEC, 0);
    if (held < 0) {
        const int error = errno;
        return failed_with_errno("cannot hold the line", error);
    }
    LineTurn turn(held);
    while (flock(held, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR)
            return failed_with_errno("cannot lock the line", error);
        turn.m_waited = true;
        if (deadline.passed())
            return tl::unexpected(busy(deadline));
        std::this_thread::sleep_for(
            std::min<Deadline::Clock::duration>(asked_again, deadline.left()));
    }
    return turn;
}

Failure LineTurn::busy(const Deadline& deadline)
{
    return Failure{FailureKind::timeout,
                   deadline.expired_while("waiting for another program on the same line")};
}

LineTurn::LineTurn(LineTurn&& other) noexcept
    : m_held(std::exchange(other.m_held, -1)), m_waited(other.m_waited)
{
}

// The lock belongs to the line's open file, which the link keeps open: it is let go by name.
LineTurn::~LineTurn()
{
    if (m_held < 0)
        return;
    flock(m_held, LOCK_UN);
    close(m_held);
}

} // namespace pacsdk
