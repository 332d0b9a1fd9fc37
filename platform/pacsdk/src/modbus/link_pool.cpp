/*
 * Decides which kept links a backplane still names and closes those left idle.
 */
#include "modbus/link_pool.h"
#include "backplane/backplane.h"
#include "modbus/modbus_address.h"

#include <algorithm>

namespace pacsdk
{

bool LinkTraits::named_by(const Backplane& backplane, const LinkIdentity& identity)
{
    const std::vector<LinkSettings>& links = backplane.shared.of<ModbusLinks>().links;
    return std::any_of(links.begin(), links.end(),
                       [&](const LinkSettings& link) { return identity_of(link) == identity; });
}

void LinkTraits::tend(ModbusLink& link, Deadline::Clock::time_point now)
{
    // The limit itself counts as idle: with idle_s at 30, a link last used exactly 30 s ago is
    // closed.
    if (link.connected() && now - link.last_used() >= std::chrono::seconds(link.settings().idle_s))
        link.close();
}

} // namespace pacsdk
