/*
 * Turns command-line text into settings that can be used as they are, or into a refusal that
 * repeats the text. The two target functions fill the same LinkSettings, one for each transport,
 * and unit_range takes the transport because the permitted numbers depend on it. Nothing is kept
 * between calls.
 */
#include "scan_target.h"

#include <charconv>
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
        // Without a closing bracket, close is npos and this takes the rest of the text; the check
        // below then refuses it.
        link.host = address.substr(1, close - 1);
        // "-" can never parse as a port, so it sends a malformed address to the shared refusal at
        // the end.
        if (close != std::string::npos && close + 1 < address.size())
            port = address[close + 1] == ':' ? address.substr(close + 2) : "-";
        if (close == std::string::npos || link.host.empty())
            port = "-";
    } else if (const std::size_t colon = address.find(':');
               colon != std::string::npos && address.find(':', colon + 1) == std::string::npos) {
        link.host = address.substr(0, colon);
        port = address.substr(colon + 1);
    } else {
        // No colon, or several as in ::1, so the whole text is the host.
        link.host = address;
    }
    // An empty port means 502, also after a bare trailing colon as in "plc:".
    const std::optional<int> number = port.empty() ? 502 : number_in(port, 1, 65535);
    if (link.host.empty() || !number)
        return failed(FailureKind::refused,
                      address + ": not HOST, HOST:PORT or [IPV6]:PORT with a port of 1 to 65535");
    link.port = *number;
    return link;
}

Result<LinkSettings> rtu_target(const std::string& device, int baud, char parity)
{
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the line from
    // becoming the controlling terminal. The descriptor serves only the isatty check.
    const int line = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const bool serial = line >= 0 && isatty(line) != 0;
    if (line >= 0)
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

} // namespace pacsdk::tool
