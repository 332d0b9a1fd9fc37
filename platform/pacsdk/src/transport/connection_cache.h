// The one shape of a transport's kept connections: a read takes one for itself, the backplane
// file decides which stay, and at exit all go.
//
// Traits gives the Settings that a read names a connection by (a link's settings, a URI), the
// Key that tells one connection from another (the line or gateway those settings lead to, the
// URI), the Connection made from the settings, how a held connection takes a read's settings
// where they differ from its own, whether a backplane names a key, and what becomes of a
// connection that no read holds each time the cache is used (a Modbus link idle for too long
// is closed).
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
    using Settings = typename Traits::Settings;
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

    // The connection that these settings lead to, made (unconnected) if the cache has none, and
    // set to them once no other read holds it; empty when another read holds it until past the
    // deadline.
    std::optional<Lease> take(const Settings& settings, const Deadline& deadline)
    {
        std::shared_ptr<Entry> entry = entry_for(settings);
        std::unique_lock hold(entry->in_use, std::defer_lock);
        if (!hold.try_lock_until(deadline.end()))
            return std::nullopt;
        Traits::suit(entry->connection, settings);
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
    // A forgotten entry that a read still has is found again, and not made twice.
    std::shared_ptr<Entry> entry_for(const Settings& settings)
    {
        const Key key = Traits::key_of(settings);
        std::vector<std::shared_ptr<Entry>> dropped;
        const std::lock_guard lock(m_mutex);
        tend_unheld(dropped);
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const auto& kept) { return kept->key == key; });
        if (found == m_entries.end())
            return m_entries.emplace_back(std::make_shared<Entry>(key, settings));
        (*found)->forgotten = false;
        return *found;
    }

    // Every copy of an entry is made under the cache's lock, so one that the cache alone has
    // stays so until the lock is let go: that one goes now, outside the lock (a serial line
    // may take a moment to close). One that a read has or waits for stays, forgotten, until
    // the cache is next used after that read: a connection is never made twice.
    template <class Unwanted> void forget_if(const Unwanted& unwanted)
    {
        std::vector<std::shared_ptr<Entry>> dropped;
        const std::lock_guard lock(m_mutex);
        for (const std::shared_ptr<Entry>& entry : m_entries)
            entry->forgotten = entry->forgotten || unwanted(*entry);
        tend_unheld(dropped);
    }

    // Connections in use are left alone: their read decides what becomes of them. Forgotten
    // ones that no read has any more go to `dropped`, to close once the lock is let go.
    void tend_unheld(std::vector<std::shared_ptr<Entry>>& dropped)
    {
        const auto now = Deadline::Clock::now();
        std::vector<std::shared_ptr<Entry>> kept;
        for (std::shared_ptr<Entry>& entry : m_entries) {
            if (entry->forgotten && entry.use_count() == 1) {
                dropped.push_back(std::move(entry));
                continue;
            }
            std::unique_lock hold(entry->in_use, std::try_to_lock);
            if (hold.owns_lock())
                Traits::tend(entry->connection, now);
            kept.push_back(std::move(entry));
        }
        m_entries = std::move(kept);
    }

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

template <class Traits> struct ConnectionCache<Traits>::Entry {
    Entry(Key known_as, const Settings& settings) : key(std::move(known_as)), connection(settings)
    {
    }
    const Key key;
    Connection connection;
    std::timed_mutex in_use;
    // No longer named by the backplane; guarded by the cache's lock.
    bool forgotten = false;
};

} // namespace pacsdk
