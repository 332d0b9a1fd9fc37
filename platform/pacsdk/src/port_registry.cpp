#include "port_registry.h"

#include <map>
#include <mutex>

namespace pacsdk
{

namespace
{

// Keyed by the handle's value only, so a stale or made-up handle is never dereferenced.
struct Registry {
    std::mutex mutex;
    std::map<HANDLE, std::unique_ptr<Port>> ports;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

HANDLE register_port(std::unique_ptr<Port> port)
{
    Registry& live = registry();
    const std::lock_guard lock(live.mutex);
    HANDLE handle = port.get();
    live.ports.emplace(handle, std::move(port));
    return handle;
}

Port* live_port(HANDLE handle)
{
    Registry& live = registry();
    const std::lock_guard lock(live.mutex);
    const auto found = live.ports.find(handle);
    return found == live.ports.end() ? nullptr : found->second.get();
}

bool close_port(HANDLE handle)
{
    std::unique_ptr<Port> closing;
    Registry& live = registry();
    {
        const std::lock_guard lock(live.mutex);
        const auto found = live.ports.find(handle);
        if (found == live.ports.end())
            return false;
        closing = std::move(found->second);
        live.ports.erase(found);
    }
    // Connections close outside the lock: closing a serial line may wait for it to drain.
    return true;
}

} // namespace pacsdk
