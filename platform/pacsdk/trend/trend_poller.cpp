/*
 * Polls the plan on one thread and hands the rows over through m_pending, which m_mutex guards
 * together with m_stopping and m_finished. The poll itself runs outside the lock, so take and
 * finished do not wait for a read.
 */
#include "trend_poller.h"
#include "plan_poll.h"
#include "poll_schedule.h"

#include <utility>

namespace pacsdk::tool
{

// The thread uses the other members as soon as it starts, so m_thread must stay declared last.
TrendPoller::TrendPoller(WatchPlan plan, std::chrono::milliseconds interval,
                         std::optional<long> count)
    : m_plan(std::move(plan)), m_interval(interval), m_count(count), m_thread([this] { run(); })
{
}

TrendPoller::~TrendPoller()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_stop_asked.notify_all();
    m_thread.join();
}

std::vector<PollRow> TrendPoller::take()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_pending, {});
}

bool TrendPoller::finished() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A last poll not yet taken keeps this false, so a caller that stops at true has missed none.
    return m_finished && m_pending.empty();
}

void TrendPoller::run()
{
    PollSchedule schedule(m_interval);
    for (long polls = 0; !m_count || polls < *m_count; ++polls) {
        if (polls > 0 && !wait_until(schedule.due()))
            return;
        PollRow sample = poll_plan(m_plan);
        sample.overran = schedule.next(PollSchedule::Clock::now());
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_pending.push_back(std::move(sample));
            m_finished = m_count && polls + 1 == *m_count;
        }
    }
}

bool TrendPoller::wait_until(std::chrono::steady_clock::time_point due)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is checked even when due has passed, so a poller running late still stops.
    return !m_stop_asked.wait_until(lock, due, [this] { return m_stopping; });
}

} // namespace pacsdk::tool
