/*
 * Names a module for the line that reports its failed read, by its backend or, for Modbus, by its
 * link and unit.
 */
#include "module_where.h"
#include "backend.h"

namespace pacsdk
{

std::string module_where(const Backplane& backplane, const Module& module)
{
    if (module.backend == &simulated_backend)
        return "simulator";
    if (module.backend == &iio_backend)
        return "iio " + module.iio.context + " " + module.iio.device;
    // Simulated and IIO modules have returned by now, so their link index is never used to look up
    // a link.
    const LinkSettings& link = backplane.links[module.modbus.link];
    const std::string unit = " unit " + std::to_string(module.modbus.unit);
    if (link.transport == Transport::rtu)
        return "rtu " + link.device + unit;
    // An IPv6 address is bracketed, so that its port stands apart.
    const bool ipv6 = link.host.find(':') != std::string::npos;
    const std::string host = ipv6 ? "[" + link.host + "]" : link.host;
    return "tcp " + host + ":" + std::to_string(link.port) + unit;
}

} // namespace pacsdk
