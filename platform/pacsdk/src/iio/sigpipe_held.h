// libiio writes to iiod's socket with send() and no MSG_NOSIGNAL, so a write to an iiod that
// has gone away raises SIGPIPE, which would end the program. While one of these lives, the
// calling thread holds SIGPIPE back; the write then fails with EPIPE and the read fails as it
// should. A SIGPIPE raised meanwhile is taken off the thread before its old mask comes back.
#pragma once

#include <csignal>

namespace pacsdk
{

class SigpipeHeld
{
public:
    SigpipeHeld();
    ~SigpipeHeld();
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    bool m_holding;
    sigset_t m_old_mask{};
    bool m_was_pending = false;
};

} // namespace pacsdk
