#include "stop_signals.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace pacsdk::tool
{

namespace
{

volatile std::sig_atomic_t stop_signal = 0;

struct HeldEnd {
    std::string text;
    int exit_code = 0;
};

// Two, so that the signal handler always finds a whole one: the command fills the one not in
// use, then names it.
HeldEnd held_ends[2];
std::atomic<int> held_end{-1};

void end_at_once(int signal)
{
    const int held = held_end.load();
    if (held < 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    const std::string& text = held_ends[held].text;
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t wrote = write(STDERR_FILENO, text.data() + written, text.size() - written);
        if (wrote <= 0)
            break;
        written += static_cast<std::size_t>(wrote);
    }
    _exit(held_ends[held].exit_code);
}

void note_stop(int signal)
{
    if (stop_signal != 0)
        end_at_once(signal);
    stop_signal = signal;
}

volatile std::sig_atomic_t reload_signal = 0;

void note_reload(int)
{
    reload_signal = 1;
}

// Without SA_RESTART, so that a sleep until the next poll returns at once.
void catch_signal(int signal, void (*handler)(int))
{
    struct sigaction action {
    };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

} // namespace

void catch_stop_signals()
{
    catch_signal(SIGINT, note_stop);
    catch_signal(SIGTERM, note_stop);
    // A reader that has gone ends the rows through a failed write, not through the signal.
    std::signal(SIGPIPE, SIG_IGN);
}

bool stop_asked()
{
    return stop_signal != 0;
}

void catch_reload_signal()
{
    catch_signal(SIGHUP, note_reload);
}

bool reload_asked()
{
    if (reload_signal == 0)
        return false;
    reload_signal = 0;
    return true;
}

void hold_end_for_second_stop(std::string text, int exit_code)
{
    const int free = held_end.load() == 0 ? 1 : 0;
    held_ends[free] = HeldEnd{std::move(text), exit_code};
    held_end.store(free);
}

} // namespace pacsdk::tool
