#include "trend_poller.h"
#include "poll_schedule.h"

#include "api/module_read.h"
#include "common/read_failure.h"

#include <utility>

namespace pacsdk::tool
{

TrendPoller::TrendPoller(SlotAccess access, std::vector<int> channels,
                         std::chrono::milliseconds interval, std::optional<long> count,
                         std::function<void()> arrived)
    : m_access(std::move(access)), m_channels(std::move(channels)), m_interval(interval),
      m_count(count), m_arrived(std::move(arrived)), m_thread([this] { run(); })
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

std::vector<TrendSample> TrendPoller::take()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_pending, {});
}

bool TrendPoller::finished() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished && m_pending.empty();
}

void TrendPoller::run()
{
    PollSchedule schedule(m_interval);
    for (long polls = 0; !m_count || polls < *m_count; ++polls) {
        if (polls > 0 && !wait_until(schedule.due()))
            return;
        TrendSample sample = poll();
        sample.overran = schedule.next(PollSchedule::Clock::now());
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_pending.push_back(std::move(sample));
            m_finished = m_count && polls + 1 == *m_count;
        }
        m_arrived();
    }
}

TrendSample TrendPoller::poll() const
{
    TrendSample sample{WallClock::now(), {}, {}, false};
    const Module& module = *m_access.module;
    std::vector<float> values(static_cast<std::size_t>(module.channels));
    if (!read_module(*m_access.backplane, module, 0, module.channels, values.data())) {
        sample.failure = last_read_failure();
        return sample;
    }
    for (const int channel : m_channels)
        sample.values.push_back(values[static_cast<std::size_t>(channel)]);
    return sample;
}

bool TrendPoller::wait_until(std::chrono::steady_clock::time_point due)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_stop_asked.wait_until(lock, due, [this] { return m_stopping; });
}

} // namespace pacsdk::tool
