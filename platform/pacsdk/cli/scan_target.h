// What pacsdk scan asks: the link to try, as the library would make it for a slot, and the
// units to try on it, each checked as the backplane file checks them.
#pragma once

#include "common/failure.h"
#include "modbus/modbus_address.h"

#include <string>

namespace pacsdk::tool
{

struct UnitRange {
    int first = 1;
    int last = 247;
};

// "HOST", "HOST:PORT", "[IPV6]" or "[IPV6]:PORT"; refused when it is none of those.
Result<LinkSettings> tcp_target(const std::string& address);

// Refused when the device does not exist or is not a serial line.
Result<LinkSettings> rtu_target(const std::string& device, int baud, char parity);

// How the library's lines name the link: "tcp 10.0.0.5:502", "rtu /dev/ttyUSB0".
std::string link_where(const LinkSettings& link);

// "A-B" or "A", within 1 to 247 on a serial line and 0 to 255 over TCP.
Result<UnitRange> unit_range(const std::string& text, Transport transport);

} // namespace pacsdk::tool
