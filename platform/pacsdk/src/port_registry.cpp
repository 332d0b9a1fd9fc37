/*
 * Maps handle numbers to shared ports in one process-wide table, whose mutex is held for each
 * insert, lookup and erase. A lookup hands back its own shared reference, so an erase ends only
 * the table's share.
 */
#include "port_registry.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace pacsdk
{

namespace
{

struct Registry {
    std::mutex mutex;
    uintptr_t last_handle = 0;
    std::map<uintptr_t, std::shared_ptr<Port>> ports;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

uintptr_t number_of(HANDLE handle)
{
    return reinterpret_cast<uintptr_t>(handle);
}

} // namespace

HANDLE register_port(std::unique_ptr<Port> port)
{
    Registry& live = registry();
    const std::lock_guard lock(live.mutex);
    // Incremented before use, so the first handle is 1 and not null.
    const uintptr_t handle = ++live.last_handle;
    live.ports.emplace(handle, std::move(port));
    return reinterpret_cast<HANDLE>(handle);
}

std::shared_ptr<Port> live_port(HANDLE handle)
{
    Registry& live = registry();
    const std::lock_guard lock(live.mutex);
    const auto found = live.ports.find(number_of(handle));
    return found == live.ports.end() ? nullptr : found->second;
}

bool close_port(HANDLE handle)
{
    Registry& live = registry();
    const std::lock_guard lock(live.mutex);
    return live.ports.erase(number_of(handle)) == 1;
}

} // namespace pacsdk
