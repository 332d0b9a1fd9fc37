#include "iio/sigpipe_held.h"

#include <ctime>
#include <pthread.h>

namespace pacsdk
{

namespace
{

sigset_t only_sigpipe()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

bool sigpipe_ignored()
{
    struct sigaction current {
    };
    return sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

bool sigpipe_pending()
{
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

} // namespace

// A program that ignores SIGPIPE, as morvane does, needs none of this: one call finds that out.
SigpipeHeld::SigpipeHeld() : m_holding(!sigpipe_ignored())
{
    if (!m_holding)
        return;
    // One that was already waiting is not ours to take.
    m_was_pending = sigpipe_pending();
    const sigset_t sigpipe = only_sigpipe();
    pthread_sigmask(SIG_BLOCK, &sigpipe, &m_old_mask);
}

SigpipeHeld::~SigpipeHeld()
{
    if (!m_holding)
        return;
    if (!m_was_pending && sigpipe_pending()) {
        const sigset_t sigpipe = only_sigpipe();
        const timespec now{};
        sigtimedwait(&sigpipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &m_old_mask, nullptr);
}

} // namespace pacsdk
