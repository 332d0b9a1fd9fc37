#include "link_pool.h"

#include <algorithm>

namespace pacsdk
{

namespace
{

bool idle_too_long(const ModbusLink& link, Deadline::Clock::time_point now)
{
    return link.connected() &&
           now - link.last_used() >= std::chrono::seconds(link.settings().idle_s);
}

} // namespace

std::optional<LinkLease> LinkPool::take(const LinkSettings& settings, const Deadline& deadline)
{
    std::shared_ptr<ModbusLink> link;
    {
        const std::lock_guard lock(m_mutex);
        close_idle();
        const auto found = std::find_if(m_links.begin(), m_links.end(), [&](const auto& kept) {
            return kept->settings() == settings;
        });
        link = found != m_links.end()
                   ? *found
                   : m_links.emplace_back(std::make_shared<ModbusLink>(settings));
    }
    std::unique_lock hold(link->in_use(), std::defer_lock);
    if (!hold.try_lock_until(deadline.end()))
        return std::nullopt;
    return LinkLease(std::move(link), std::move(hold));
}

void LinkPool::keep_only(const std::vector<LinkSettings>& named)
{
    std::vector<std::shared_ptr<ModbusLink>> dropped;
    {
        const std::lock_guard lock(m_mutex);
        close_idle();
        const auto unnamed =
            std::stable_partition(m_links.begin(), m_links.end(), [&](const auto& link) {
                return std::find(named.begin(), named.end(), link->settings()) != named.end();
            });
        dropped.assign(std::make_move_iterator(unnamed), std::make_move_iterator(m_links.end()));
        m_links.erase(unnamed, m_links.end());
    }
    // Closed outside the pool's lock (a serial line may take a moment to close); a link that
    // a read still holds closes when that read lets it go.
}

// Links in use are left alone: their read decides what becomes of them.
void LinkPool::close_idle()
{
    const auto now = Deadline::Clock::now();
    for (const std::shared_ptr<ModbusLink>& link : m_links) {
        std::unique_lock hold(link->in_use(), std::try_to_lock);
        if (hold.owns_lock() && idle_too_long(*link, now))
            link->close();
    }
}

LinkPool& link_pool()
{
    static LinkPool pool;
    return pool;
}

} // namespace pacsdk
