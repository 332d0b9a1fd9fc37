// Reads a module over Modbus TCP or RTU: one request of input or holding registers per read on
// a kept link, within one deadline of the slot's timeout. Modbus TCP and RTU are a row each of
// the table of transports.
#include "backplane/slot_keys.h"
#include "common/invariant.h"
#include "common/read_failure.h"
#include "modbus/libmodbus_calls.h"
#include "modbus/link_pool.h"
#include "modbus/modbus_keys.h"
#include "modbus/modbus_views.h"
#include "transport/transports.h"

namespace pacsdk
{

namespace
{

int function_for(RegisterKind kind)
{
    return kind == RegisterKind::holding ? 0x03 : 0x04;
}

// A kept link that the peer closed while idle is connected afresh, once, within the same
// deadline; any other failure fails the read, and closes the link unless a whole answer came.
Result<std::vector<uint16_t>> exchange(ModbusLink& link, const ReadRequest& request,
                                       const Deadline& deadline)
{
    // Only a link that was already open on entry may have gone stale while idle; one connected by
    // this call gets no second try.
    bool may_reconnect = link.connected();
    // Runs at most twice, since the second pass starts with may_reconnect false. Both passes share
    // the one deadline.
    for (;;) {
        if (!link.connected()) {
            if (Result<> connected = link.connect(deadline); !connected)
                return tl::unexpected(std::move(connected.error()));
        }
        Answered<std::vector<uint16_t>> registers = link.exchange(request, deadline);
        if (registers)
            return std::move(*registers);
        const Unanswered::Link left = registers.error().link;
        // A refused answer read to its end leaves the link in step, and a gateway that serves
        // one connection at a time would drop the next one.
        if (left != Unanswered::Link::in_step)
            link.after_failure(deadline.budget());
        // To try again, the link must have closed before any answer and not have been retried yet.
        // after_failure has closed the TCP link by now, so the next pass connects first.
        if (left != Unanswered::Link::closed_before_answer || !may_reconnect)
            return tl::unexpected(std::move(registers.error().failure));
        may_reconnect = false;
    }
}

// The index was stored when the slot was settled. It stays valid because settling only appends to
// the links and never removes or reorders them.
const LinkSettings& link_of(const Backplane& backplane, const Module& module)
{
    const std::size_t link = address_in<ModbusAddress>(module.address).link;
    const std::vector<LinkSettings>& links = backplane.shared.of<ModbusLinks>().links;
    PACSDK_INVARIANT(link < links.size());
    return links[link];
}

Result<std::vector<uint16_t>> registers_for(LinkPool& pool, const LinkSettings& settings,
                                            const ModbusAddress& address,
                                            const ReadRequest& request)
{
    // The timeout starts before the link is taken, so waiting for other reads on it counts against
    // this read.
    const Deadline taking(std::chrono::milliseconds(address.timeout_ms));
    std::optional<LinkLease> link = pool.take(settings, taking);
    if (!link)
        return timed_out(taking, "waiting for another read on the same link");
    // Time spent waiting out an earlier read's late answer is given back. With a timeout of 500
    // ms, 100 ms of waiting for the link and 200 ms of waiting out, the exchange still has 400 ms.
    const Deadline deadline = taking.later_by((*link)->wait_out_failure());
    return exchange(**link, request, deadline);
}

// Reads all the channels asked for with one request, so they succeed or fail together; on failure
// values and sources stay untouched. sources may be null, else it must already hold at least count
// elements, as they are assigned and not appended.
bool read_modbus(KeptConnections* kept, const Backplane& backplane, const Module& module, int first,
                 int count, float* values, std::vector<ChannelSource>* sources)
{
    const auto& address = address_in<ModbusAddress>(module.address);
    const int width = registers_per_channel(address.format);
    // Channels are turned into registers here. With two registers per channel and a first register
    // of 100, channels 3 to 6 are 8 registers from 106.
    const ReadRequest request{address.unit, function_for(address.registers),
                              address.first_register + first * width, count * width};
    PACSDK_INVARIANT(first >= 0 && count >= 1 && first + count <= module.channels);
    // The cast holds because both transport rows make their kept connections with new_link_pool.
    const Result<std::vector<uint16_t>> registers =
        registers_for(static_cast<LinkPool&>(*kept), link_of(backplane, module), address, request);
    if (!registers) {
        report_read_failure(module.slot, module.transport->where(backplane, module),
                            registers.error().text);
        return false;
    }
    // registers_of gives exactly as many registers as were requested, and the iterators below rely
    // on it to stay inside the vector.
    PACSDK_INVARIANT(registers->size() == static_cast<std::size_t>(request.registers));
    for (int channel = 0; channel < count; ++channel) {
        // channel counts from the first channel read, not from the module's first, and so do
        // values and sources.
        const auto begin = registers->begin() + static_cast<std::ptrdiff_t>(channel) * width;
        values[channel] = decode_value(address.format, &*begin, address.scaling);
        if (sources != nullptr)
            (*sources)[static_cast<std::size_t>(channel)] =
                RegisterSource{std::vector<uint16_t>(begin, begin + width)};
    }
    return true;
}

std::string unit_of(const Module& module)
{
    return " unit " + std::to_string(address_in<ModbusAddress>(module.address).unit);
}

std::string tcp_where(const Backplane& backplane, const Module& module)
{
    const LinkSettings& link = link_of(backplane, module);
    // An IPv6 address is bracketed, so that its port stands apart.
    const bool ipv6 = link.host.find(':') != std::string::npos;
    const std::string host = ipv6 ? "[" + link.host + "]" : link.host;
    return "tcp " + host + ":" + std::to_string(link.port) + unit_of(module);
}

std::string rtu_where(const Backplane& backplane, const Module& module)
{
    return "rtu " + link_of(backplane, module).device + unit_of(module);
}

// One pool serves every read it is handed to; read_modbus casts it back to LinkPool, so the type
// made here must match.
std::unique_ptr<KeptConnections> new_link_pool()
{
    return std::make_unique<LinkPool>();
}

// Shared by both rows, which is why the timeout is taken from the row and not written here.
ModuleAddress blank_modbus_address(const TransportRow& row)
{
    ModbusAddress address;
    address.timeout_ms = row.default_timeout_ms;
    return address;
}

const auto tcp_key_lists = std::to_array<const KeyList*>({
    &tcp_unit_keys,
    &modbus_keys,
    &tcp_keys,
    &ScaleKeys<ModbusAddress>::keys,
    &TimeoutKeys<ModbusAddress>::keys,
});
const auto rtu_key_lists = std::to_array<const KeyList*>({
    &rtu_unit_keys,
    &modbus_keys,
    &rtu_keys,
    &ScaleKeys<ModbusAddress>::keys,
    &TimeoutKeys<ModbusAddress>::keys,
});

} // namespace

// max_channels is a limit in registers, which suits formats of one register per channel. A module
// with a wider format reaches the request's limit with fewer channels, and check_registers refuses
// it when the slot is settled.
const TransportRow tcp_transport = {
    .name = "tcp",
    .a_slot = "a tcp slot",
    .library = libmodbus,
    .max_channels = max_request_registers,
    .default_timeout_ms = 500,
    .keys = tcp_key_lists,
    .blank_address = blank_modbus_address,
    .settle = settle_tcp_slot,
    .where = tcp_where,
    .read = read_modbus,
    .new_kept = new_link_pool,
    .describe = modbus_description,
    .source_view = &register_view,
    .warn = modbus_warnings,
    .doubt = float_doubt,
};

// Differs from the TCP row only in its names, keys, settling and where text. Reading is shared, as
// the link itself tells the transports apart by its settings.
const TransportRow rtu_transport = {
    .name = "rtu",
    .a_slot = "a rtu slot",
    .library = libmodbus,
    .max_channels = max_request_registers,
    .default_timeout_ms = 500,
    .keys = rtu_key_lists,
    .blank_address = blank_modbus_address,
    .settle = settle_rtu_slot,
    .where = rtu_where,
    .read = read_modbus,
    .new_kept = new_link_pool,
    .describe = modbus_description,
    .source_view = &register_view,
    .warn = modbus_warnings,
    .doubt = float_doubt,
};

} // namespace pacsdk
