/*
 * Resolves the module's own host, then walks the lower slots and resolves another host only once
 * its link index, transport and port leave a clash possible. Two links clash when their address
 * sets share an entry, so two spellings of one host are caught by what they resolve to. A name
 * that does not resolve gives an empty set and so no warning, and a module gets at most one.
 */
#include "modbus/gateway_names.h"

#include "common/printable.h"
#include "modbus/modbus_address.h"
#include "net/name_lookup.h"
#include "transport/transport_row.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <set>

namespace pacsdk
{

namespace
{

// Long enough for the hosts file and a resolver that answers, short enough that a check of a
// file whose names no resolver knows does not hang on them.
constexpr std::chrono::milliseconds lookup_time{500};

const ModbusAddress* modbus_address(const Module* module)
{
    // An empty slot and one with another type of address both give null, as any_cast on a pointer
    // does not throw, so the caller skips them with one test.
    return module != nullptr ? std::any_cast<ModbusAddress>(&module->address) : nullptr;
}

std::string address_text(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = {};
    // Any family but AF_INET6 is read as IPv4, so the caller must filter to these two first, as
    // addresses_of does.
    const void* bytes =
        address->sa_family == AF_INET6
            ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr)
            : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
    return inet_ntop(address->sa_family, bytes, text, sizeof text) != nullptr ? text : "";
}

// The addresses the name stands for; none when it has none within the lookup's time.
std::set<std::string> addresses_of(const LinkSettings& link)
{
    std::set<std::string> addresses;
    // Each call gets its own 500 ms, so a slot checked against three others may take four lookups,
    // up to about 2 s.
    const Result<AddressList> found = look_up(link.host, link.port, Deadline(lookup_time));
    for (const addrinfo* each = found ? found->get() : nullptr; each != nullptr;
         each = each->ai_next) {
        if (each->ai_family == AF_INET || each->ai_family == AF_INET6)
            addresses.insert(address_text(each->ai_addr));
    }
    // A failed conversion gives an empty text; left in both sets, it would pass for a shared
    // address.
    addresses.erase("");
    return addresses;
}

std::optional<std::string> shared_address(const std::set<std::string>& one,
                                          const std::set<std::string>& other)
{
    const auto common = std::find_if(
        one.begin(), one.end(), [&other](const std::string& each) { return other.contains(each); });
    return common != one.end() ? std::optional(*common) : std::nullopt;
}

std::string warning(const Module& module, const LinkSettings& link, int earlier,
                    const LinkSettings& earlier_link, const std::string& address)
{
    return "slot." + std::to_string(module.slot) + ".host: \"" + printable(link.host) +
           "\" reaches the gateway that slot " + std::to_string(earlier) + " reaches as \"" +
           printable(earlier_link.host) + "\" (" + address + " port " + std::to_string(link.port) +
           ") on a connection of its own, which a gateway that serves one connection refuses: "
           "name it one way, with the same settings, in both slots";
}

} // namespace

void check_gateway_names(const Backplane& backplane, const Module& module,
                         std::vector<std::string>& warnings)
{
    const std::vector<LinkSettings>& links = backplane.shared.of<ModbusLinks>().links;
    const std::size_t link = address_in<ModbusAddress>(module.address).link;
    if (links[link].transport != Transport::tcp)
        return;
    const std::set<std::string> addresses = addresses_of(links[link]);
    // Looking only at lower slots reports a pair once, at its later slot.
    for (int earlier = 0; earlier < module.slot && !addresses.empty(); ++earlier) {
        const ModbusAddress* other = modbus_address(backplane.module_in(earlier));
        // Equal indexes mean one shared connection, so there is nothing to warn of. These tests
        // come before the lookup below because that one can wait.
        if (other == nullptr || other->link == link ||
            links[other->link].transport != Transport::tcp ||
            links[other->link].port != links[link].port)
            continue;
        if (const std::optional<std::string> address =
                shared_address(addresses, addresses_of(links[other->link]))) {
            warnings.push_back(warning(module, links[link], earlier, links[other->link], *address));
            return;
        }
    }
}

} // namespace pacsdk
