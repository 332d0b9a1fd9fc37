// The library's kept Modbus links, one for each gateway or serial line however the backplane
// file names it, and shared by every port: a command opens and closes its port, while the
// connection to a gateway or a serial line stays for the next command. A link whose settings
// change takes them at its next read, after the read that holds it.
//
// A TCP link is closed after any failure on it, a serial line after a failed write; a link is
// closed when it has been idle for longer than its idle_s, when the backplane file no longer
// names it, and at exit.
#pragma once

#include "modbus/link_identity.h"
#include "modbus/modbus_link.h"
#include "transport/connection_cache.h"

namespace pacsdk
{

struct LinkTraits {
    using Settings = LinkSettings;
    using Key = LinkIdentity;
    using Connection = ModbusLink;

    static LinkIdentity key_of(const LinkSettings& settings) { return identity_of(settings); }
    static void suit(ModbusLink& link, const LinkSettings& settings) { link.suit(settings); }
    static bool named_by(const Backplane& backplane, const LinkIdentity& identity);
    static void tend(ModbusLink& link, Deadline::Clock::time_point now);
};

using LinkPool = ConnectionCache<LinkTraits>;
using LinkLease = LinkPool::Lease;

} // namespace pacsdk
