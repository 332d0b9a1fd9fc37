/*
 * Runs a thread that waits for the destructor's signal and ends the whole process if the time runs
 * out first.
 */
#include "watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace endurance
{

Watchdog::Watchdog(int seconds)
    : m_thread([this, seconds] {
          std::unique_lock<std::mutex> lock(m_mutex);
          // The predicate reads m_done, so a stop signalled before the wait began is still seen.
          if (m_stopped.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; }))
              return;
          std::fprintf(stderr, "watchdog: the dialog's loop has not ended after %d s\n", seconds);
          std::_Exit(EXIT_FAILURE);
      })
{
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_stopped.notify_one();
    m_thread.join();
}

} // namespace endurance
