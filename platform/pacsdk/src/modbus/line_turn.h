// One exchange's hold on a serial line against other programs: an advisory lock on the line,
// taken for the request and its answer and let go between reads, so that a program that keeps
// the line open never locks another out, and two programs never put two requests on one wire.
#pragma once

#include "common/deadline.h"
#include "common/failure.h"

namespace pacsdk
{

class LineTurn
{
public:
    // Waits for the line until the deadline; fails when another program held it all that time.
    // The lock belongs to the line's open file, so the turn must end before the line closes.
    static Result<LineTurn> take(int line, const Deadline& deadline);

    LineTurn(LineTurn&& other) noexcept;
    LineTurn& operator=(LineTurn&&) = delete;
    LineTurn(const LineTurn&) = delete;
    LineTurn& operator=(const LineTurn&) = delete;
    ~LineTurn();

    // The failure of a read that found the line taken until its deadline.
    static Failure busy(const Deadline& deadline);

    // The line is about to close, which lets the lock go with it.
    void ends_with_close() { m_line = -1; }

    // Whether another program had the line: it was in use until now.
    bool waited() const { return m_waited; }

private:
    LineTurn(int line, bool waited) : m_line(line), m_waited(waited) {}

    // The line's own descriptor: its holder lets the turn go before the line closes.
    int m_line = -1;
    bool m_waited = false;
};

} // namespace pacsdk
