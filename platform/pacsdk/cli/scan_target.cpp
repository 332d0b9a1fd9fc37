#include "scan_target.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pacsdk::tool
{

namespace
{

// The whole text has to be the number: from_chars stops at the x of "502x", so end falls short and
// the result is empty. A number too large for int comes back as an error.
std::optional<int> number_in(const std::string& text, int lowest, int highest)
{
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        number < lowest || number > highest)
        return std::nullopt;
    return number;
}

} // namespace

Result<LinkSettings> tcp_target(const std::string& address)
{
    LinkSettings link;
    link.transport = Transport::tcp;
    std::string port;
    if (address.rfind('[', 0) == 0) {
        const std::size_t close = address.find(']');
        link.host = address.substr(1, close - 1);
        if (close != std::string::npos && close + 1 < address.size())
            port = address[close + 1] == ':' && close + 2 < address.size()
                       ? address.substr(close + 2)
                       : "-";
        if (close == std::string::npos || link.host.empty())
            port = "-";
    } else if (const std::size_t colon = address.find(':');
               colon != std::string::npos && address.find(':', colon + 1) == std::string::npos) {
        link.host = address.substr(0, colon);
        // A colon with no port after it is a port left out by mistake, not the default.
        port = colon + 1 < address.size() ? address.substr(colon + 1) : "-";
    } else {
        link.host = address;
    }
    const std::optional<int> number = port.empty() ? 502 : number_in(port, 1, 65535);
    if (link.host.empty() || !number)
        return failed(FailureKind::refused,
                      address + ": not HOST, HOST:PORT or [IPV6]:PORT with a port of 1 to 65535");
    link.port = *number;
    return link;
}

Result<LinkSettings> rtu_target(const std::string& device, int baud, char parity)
{
    const int line = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (line < 0)
        return failed(FailureKind::refused,
                      device + (errno == ENOENT
                                    ? ": does not exist"
                                    : ": cannot open: " + std::string(std::strerror(errno))));
    const bool serial = isatty(line) != 0;
    close(line);
    if (!serial)
        return failed(FailureKind::refused, device + ": not a serial line");
    LinkSettings link;
    link.transport = Transport::rtu;
    link.device = device;
    link.baud = baud;
    link.parity = parity;
    return link;
}

Result<UnitRange> unit_range(const std::string& text, Transport transport)
{
    const int lowest = transport == Transport::tcp ? 0 : 1;
    const int highest = transport == Transport::tcp ? 255 : 247;
    const std::size_t dash = text.find('-');
    // Without a dash the whole text is taken, so "7" gives 7 to 7. "-5" has an empty first part
    // and is refused.
    const std::optional<int> first = number_in(text.substr(0, dash), lowest, highest);
    const std::optional<int> last =
        dash == std::string::npos ? first : number_in(text.substr(dash + 1), lowest, highest);
    if (!first || !last || *last < *first)
        return failed(FailureKind::refused,
                      "--units: " + text + " is not A-B or A with units " + std::to_string(lowest) +
                          " to " + std::to_string(highest) +
                          (transport == Transport::tcp ? " over TCP" : " on a serial line"));
    return UnitRange{*first, *last};
}

std::string link_where(const LinkSettings& link)
{
    if (link.transport == Transport::rtu)
        return "rtu " + link.device;
    // An IPv6 address is bracketed, so that its port stands apart.
    const bool ipv6 = link.host.find(':') != std::string::npos;
    return "tcp " + (ipv6 ? "[" + link.host + "]" : link.host) + ":" + std::to_string(link.port);
}

} // namespace pacsdk::tool
