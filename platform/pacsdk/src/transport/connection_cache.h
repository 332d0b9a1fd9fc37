// The one shape of a transport's kept connections: a read takes one for itself, the backplane
// file decides which stay, and at exit all go.
//
// Traits gives the Key that names a connection (its settings, its URI), the Connection made
// from it, whether a backplane names a key, and what becomes of a connection that no read
// holds each time the cache is used (a Modbus link idle for too long is closed).
#pragma once

#include "common/deadline.h"
#include "transport/kept_connections.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace pacsdk
{

template <class Traits> class ConnectionCache final : public KeptConnections
{
    struct Entry;

public:
    using Key = typename Traits::Key;
    using Connection = typename Traits::Connection;

    // A read's hold on a connection: no other read uses it until the lease ends.
    class Lease
    {
    public:
        Connection& operator*() const { return m_entry->connection; }
        Connection* operator->() const { return &m_entry->connection; }

    private:
        friend class ConnectionCache;
        Lease(std::shared_ptr<typename ConnectionCache::Entry> entry,
              std::unique_lock<std::timed_mutex> hold)
            : m_entry(std::move(entry)), m_hold(std::move(hold))
        {
        }
        std::shared_ptr<typename ConnectionCache::Entry> m_entry;
        std::unique_lock<std::timed_mutex> m_hold;
    };

    // The connection with this key, made (unconnected) if the cache has none; empty when
    // another read holds it until past the deadline.
    std::optional<Lease> take(const Key& key, const Deadline& deadline)
    {
        std::shared_ptr<Entry> entry;
        {
            const std::lock_guard lock(m_mutex);
            tend_unheld();
            const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                            [&](const auto& kept) { return kept->key == key; });
            entry = found != m_entries.end() ? *found
                                             : m_entries.emplace_back(std::make_shared<Entry>(key));
        }
        std::unique_lock hold(entry->in_use, std::defer_lock);
        if (!hold.try_lock_until(deadline.end()))
            return std::nullopt;
        return Lease(std::move(entry), std::move(hold));
    }

    void keep_only(const Backplane& backplane) override
    {
        forget_if([&](const Entry& entry) { return !Traits::named_by(backplane, entry.key); });
    }

    void close_all() override
    {
        forget_if([](const Entry&) { return true; });
    }

private:
    // Forgotten connections close outside the cache's lock (a serial line may take a moment
    // to close); one that a read still holds closes when that read lets it go.
    template <class Unwanted> void forget_if(const Unwanted& unwanted)
    {
        std::vector<std::shared_ptr<Entry>> dropped;
        const std::lock_guard lock(m_mutex);
        tend_unheld();
        const auto gone =
            std::stable_partition(m_entries.begin(), m_entries.end(),
                                  [&](const auto& entry) { return !unwanted(*entry); });
        dropped.assign(std::make_move_iterator(gone), std::make_move_iterator(m_entries.end()));
        m_entries.erase(gone, m_entries.end());
    }

    // Connections in use are left alone: their read decides what becomes of them.
    void tend_unheld()
    {
        const auto now = Deadline::Clock::now();
        for (const std::shared_ptr<Entry>& entry : m_entries) {
            std::unique_lock hold(entry->in_use, std::try_to_lock);
            if (hold.owns_lock())
                Traits::tend(entry->connection, now);
        }
    }

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

template <class Traits> struct ConnectionCache<Traits>::Entry {
    explicit Entry(const Key& named) : key(named), connection(named) {}
    const Key key;
    Connection connection;
    std::timed_mutex in_use;
};

} // namespace pacsdk
