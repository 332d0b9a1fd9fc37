/*
 * Decides when a kept link has outlived its use, by the backplane's settings or by idle time.
 */
#include "modbus/link_pool.h"
#include "backplane/backplane.h"

#include <algorithm>

namespace pacsdk
{

// Every setting counts in the comparison, so a changed idle_s alone makes the old link unnamed.
bool LinkTraits::named_by(const Backplane& backplane, const LinkSettings& settings)
{
    return std::find(backplane.links.begin(), backplane.links.end(), settings) !=
           backplane.links.end();
}

void LinkTraits::tend(ModbusLink& link, Deadline::Clock::time_point now)
{
    if (link.connected() && now - link.last_used() >= std::chrono::seconds(link.settings().idle_s))
        link.close();
}

} // namespace pacsdk
