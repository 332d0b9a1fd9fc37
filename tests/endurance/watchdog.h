// Ends the test program with a message when a run of the dialog's loop has not ended in time:
// a hung dialog cannot be ended from inside its own loop, so the watchdog is a thread.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace endurance
{

class Watchdog
{
public:
    explicit Watchdog(int seconds);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace endurance
