// The library's kept Modbus links, keyed by their settings and shared by every port: a command
// opens and closes its port, while the connection to a gateway or a serial line stays for the
// next command.
//
// A TCP link is closed after any failure on it, a serial line after a failed write; a link is
// closed when it has been idle for longer than its idle_s, when the backplane file no longer
// names it, and at exit.
#pragma once

#include "modbus/modbus_link.h"
#include "transport/connection_cache.h"

namespace pacsdk
{

struct LinkTraits {
    using Key = LinkSettings;
    using Connection = ModbusLink;

    static bool named_by(const Backplane& backplane, const LinkSettings& settings);
    static void tend(ModbusLink& link, Deadline::Clock::time_point now);
};

using LinkPool = ConnectionCache<LinkTraits>;
using LinkLease = LinkPool::Lease;

} // namespace pacsdk
