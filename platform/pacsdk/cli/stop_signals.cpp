#include "stop_signals.h"

#include <csignal>

namespace pacsdk::tool
{

namespace
{

volatile std::sig_atomic_t stop_signal = 0;

void note_stop(int signal)
{
    stop_signal = signal;
}

} // namespace

void catch_stop_signals()
{
    // Without SA_RESTART, so that a sleep until the next poll returns at once.
    struct sigaction action {
    };
    action.sa_handler = note_stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A reader that has gone ends the rows through a failed write, not through the signal.
    std::signal(SIGPIPE, SIG_IGN);
}

bool stop_asked()
{
    return stop_signal != 0;
}

} // namespace pacsdk::tool
