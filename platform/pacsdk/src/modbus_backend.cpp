// Reads a module over Modbus TCP or RTU: one request of input or holding registers per read on
// a kept link of the pool, within one deadline of the slot's timeout.
#include "backend.h"
#include "link_pool.h"
#include "module_where.h"
#include "port.h"
#include "read_failure.h"

namespace pacsdk
{

namespace
{

int function_for(RegisterKind kind)
{
    return kind == RegisterKind::holding ? 0x03 : 0x04;
}

// A kept link that the peer closed while idle is connected afresh, once, within the same
// deadline; any other failure fails the read.
bool exchange(ModbusLink& link, const ReadRequest& request, const Deadline& deadline,
              std::vector<uint16_t>& registers, std::string& why)
{
    bool may_reconnect = link.connected();
    for (;;) {
        if (!link.connected() && !link.connect(deadline, why))
            return false;
        const ModbusLink::Outcome outcome = link.exchange(request, deadline, registers, why);
        if (outcome == ModbusLink::Outcome::answered)
            return true;
        link.close_after_failure(deadline.budget());
        if (outcome != ModbusLink::Outcome::closed_before_answer || !may_reconnect)
            return false;
        may_reconnect = false;
    }
}

bool registers_for(const Port& port, const Module& module, const ReadRequest& request,
                   std::vector<uint16_t>& registers, std::string& why)
{
    const ModbusAddress& address = module.modbus;
    const Deadline deadline(std::chrono::milliseconds(address.timeout_ms));
    std::optional<LinkLease> link =
        link_pool().take(port.backplane().links[address.link], deadline);
    if (!link) {
        why = deadline.expired_while("waiting for another read on the same link");
        return false;
    }
    return exchange(**link, request, deadline, registers, why);
}

bool read_modbus(Port& port, const Module& module, int first, int count, float* values)
{
    const ModbusAddress& address = module.modbus;
    const int width = registers_per_channel(address.format);
    const ReadRequest request{address.unit, function_for(address.registers),
                              address.first_register + first * width, count * width};
    std::vector<uint16_t> registers;
    std::string why;
    if (!registers_for(port, module, request, registers, why)) {
        report_read_failure(module.slot, module_where(port.backplane(), module), why);
        return false;
    }
    for (int channel = 0; channel < count; ++channel)
        values[channel] = decode_value(
            address.format,
            &registers[static_cast<std::size_t>(channel) * static_cast<std::size_t>(width)],
            address.scaling);
    return true;
}

} // namespace

const Backend modbus_backend = {read_modbus};

} // namespace pacsdk
