// The library's one state: the ports given out, the backplane in force and every transport's
// kept connections. It is made at the first call and closes every connection at exit, whether
// the process ends by exit or by quick_exit; the name lookups that a read gave up on are not
// its own, since a resolver thread may still write into them then.
#pragma once

#include "api/port_registry.h"
#include "backplane/backplane_in_force.h"
#include "transport/transports.h"

#include <memory>
#include <utility>
#include <vector>

namespace pacsdk
{

class Library
{
public:
    Library();
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    PortRegistry ports;
    BackplaneInForce backplane;

    // Null for a transport that keeps no connections.
    KeptConnections* kept_by(const TransportRow& transport) const;
    // Closes the connections that the backplane no longer names.
    void keep_only(const Backplane& backplane) const;
    void close_all() const;

private:
    std::vector<std::pair<const TransportRow*, std::unique_ptr<KeptConnections>>> m_kept;
};

Library& library();

} // namespace pacsdk
