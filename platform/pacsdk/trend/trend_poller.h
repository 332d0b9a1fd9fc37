// The polls of a trend, on a thread of their own, on the same drift-free grid as `pacsdk watch`:
// a read that waits for its whole timeout holds up the next poll, never the window.
#pragma once

#include "sample_ring.h"
#include "watch_plan.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace pacsdk::tool
{

class TrendPoller
{
public:
    // The window takes the polls as it repaints. A count stops the polls after that many.
    TrendPoller(WatchPlan plan, std::chrono::milliseconds interval, std::optional<long> count);
    // Waits for a read under way, which its timeout bounds.
    ~TrendPoller();
    TrendPoller(const TrendPoller&) = delete;
    TrendPoller& operator=(const TrendPoller&) = delete;

    // The polls since the last take, oldest first.
    std::vector<PollRow> take();
    // True once a count was given and its polls are all made.
    bool finished() const;

private:
    void run();
    // False when asked to stop while waiting.
    bool wait_until(std::chrono::steady_clock::time_point due);

    WatchPlan m_plan;
    std::chrono::milliseconds m_interval;
    std::optional<long> m_count;

    mutable std::mutex m_mutex;
    std::condition_variable m_stop_asked;
    bool m_stopping = false;
    bool m_finished = false;
    std::vector<PollRow> m_pending;
    std::thread m_thread;
};

} // namespace pacsdk::tool
