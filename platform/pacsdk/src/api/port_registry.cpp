/*
 * Maps handle numbers to shared backplanes; each method holds the one mutex for its whole body, so
 * an open, a lookup and a close never overlap.
 */
#include "api/port_registry.h"

namespace pacsdk
{

namespace
{

uintptr_t number_of(HANDLE handle)
{
    return reinterpret_cast<uintptr_t>(handle);
}

} // namespace

HANDLE PortRegistry::open(std::shared_ptr<const Backplane> backplane)
{
    const std::lock_guard lock(m_mutex);
    // Counted up before use, so the first handle is 1 and a null HANDLE is never live.
    const uintptr_t handle = ++m_last_handle;
    m_ports.emplace(handle, std::move(backplane));
    return reinterpret_cast<HANDLE>(handle);
}

std::shared_ptr<const Backplane> PortRegistry::backplane_of(HANDLE handle)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_ports.find(number_of(handle));
    return found == m_ports.end() ? nullptr : found->second;
}

bool PortRegistry::close(HANDLE handle)
{
    const std::lock_guard lock(m_mutex);
    return m_ports.erase(number_of(handle)) == 1;
}

} // namespace pacsdk
