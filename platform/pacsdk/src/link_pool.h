// The library's one pool of kept Modbus links, keyed by their settings and shared by every
// port: a command opens and closes its port, while the connection to a gateway or a serial
// line stays for the next command.
//
// A link is closed after any failure on it, when it has been idle for longer than its idle_s,
// when the backplane file no longer names it, and at exit.
#pragma once

#include "modbus_link.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace pacsdk
{

// One read's hold on a link: no other read uses the link until the lease ends.
class LinkLease
{
public:
    LinkLease(std::shared_ptr<ModbusLink> link, std::unique_lock<std::timed_mutex> hold)
        : m_link(std::move(link)), m_hold(std::move(hold))
    {
    }
    ModbusLink& operator*() const { return *m_link; }
    ModbusLink* operator->() const { return m_link.get(); }

private:
    std::shared_ptr<ModbusLink> m_link;
    std::unique_lock<std::timed_mutex> m_hold;
};

class LinkPool
{
public:
    // The link with these settings, made (unconnected) if the pool has none; empty when
    // another read holds it until past the deadline.
    std::optional<LinkLease> take(const LinkSettings& settings, const Deadline& deadline);

    // Closes and forgets every link whose settings are not named.
    void keep_only(const std::vector<LinkSettings>& named);

private:
    void close_idle();

    std::mutex m_mutex;
    std::vector<std::shared_ptr<ModbusLink>> m_links;
};

LinkPool& link_pool();

} // namespace pacsdk
