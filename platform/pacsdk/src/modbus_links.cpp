#include "modbus_links.h"

#include <arpa/inet.h>
#include <string>

namespace pacsdk
{

namespace
{

bool is_ipv4_address(const std::string& host)
{
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

// An IPv4 address needs no name lookup, which would be a good part of a read's cost on a
// fast network; names and IPv6 addresses go through the resolver.
modbus_t* new_context(const LinkSettings& settings)
{
    if (settings.transport == Transport::tcp && is_ipv4_address(settings.host))
        return modbus_new_tcp(settings.host.c_str(), settings.port);
    if (settings.transport == Transport::tcp) {
        const std::string service = std::to_string(settings.port);
        return modbus_new_tcp_pi(settings.host.c_str(), service.c_str());
    }
    return modbus_new_rtu(settings.device.c_str(), settings.baud, settings.parity,
                          settings.data_bits, settings.stop_bits);
}

void close_context(modbus_t* context)
{
    modbus_close(context);
    modbus_free(context);
}

// Both timeouts bound the whole exchange: with no byte timeout the full answer must arrive
// within the response timeout, so a read never takes longer than the slot allows.
void set_timeout(modbus_t* context, int timeout_ms)
{
    modbus_set_response_timeout(context, timeout_ms / 1000, (timeout_ms % 1000) * 1000);
    modbus_set_byte_timeout(context, 0, 0);
}

modbus_t* connect(const LinkSettings& settings, int timeout_ms)
{
    modbus_t* context = new_context(settings);
    if (context == nullptr)
        return nullptr;
    // The connect of a TCP link waits for the response timeout, so it is set first.
    set_timeout(context, timeout_ms);
    if (modbus_connect(context) != 0) {
        close_context(context);
        return nullptr;
    }
    // A serial line may still hold what a device sent after an earlier read gave up on it; a
    // TCP connection is new, so it holds nothing.
    if (settings.transport == Transport::rtu)
        modbus_flush(context);
    return context;
}

} // namespace

ModbusLinks::ModbusLinks(std::size_t count) : m_contexts(count, nullptr) {}

ModbusLinks::~ModbusLinks()
{
    for (std::size_t link = 0; link < m_contexts.size(); ++link)
        drop(link);
}

modbus_t* ModbusLinks::connected(std::size_t link, const LinkSettings& settings, int timeout_ms)
{
    modbus_t*& context = m_contexts[link];
    if (context == nullptr)
        context = connect(settings, timeout_ms);
    else
        set_timeout(context, timeout_ms);
    return context;
}

void ModbusLinks::drop(std::size_t link)
{
    modbus_t*& context = m_contexts[link];
    if (context != nullptr)
        close_context(context);
    context = nullptr;
}

} // namespace pacsdk
