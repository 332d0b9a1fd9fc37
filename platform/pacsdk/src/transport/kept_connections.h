// What every transport's cache of connections can be asked from outside: to keep only what the
// backplane file names, and to close everything. Taking a connection is the transport's own
// business, through ConnectionCache.
#pragma once

namespace pacsdk
{

struct Backplane;

class KeptConnections
{
public:
    virtual ~KeptConnections() = default;

    // Closes every connection that no slot of the backplane names.
    virtual void keep_only(const Backplane& backplane) = 0;
    // Closes every connection that no read holds; one that a read holds closes when it is let
    // go.
    virtual void close_all() = 0;

protected:
    KeptConnections() = default;
    KeptConnections(const KeptConnections&) = delete;
    KeptConnections& operator=(const KeptConnections&) = delete;
};

} // namespace pacsdk
