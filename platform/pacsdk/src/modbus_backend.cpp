// Reads a module over Modbus TCP or RTU: one request of input or holding registers per read.
#include "backend.h"
#include "port.h"

#include <array>

namespace pacsdk
{

namespace
{

int read_registers(modbus_t* context, RegisterKind kind, int start, int count, uint16_t* answer)
{
    return kind == RegisterKind::holding
               ? modbus_read_registers(context, start, count, answer)
               : modbus_read_input_registers(context, start, count, answer);
}

bool request(modbus_t* context, const ModbusAddress& address, int first, int count, float* values)
{
    const int width = registers_per_channel(address.format);
    const int registers = count * width;
    std::array<uint16_t, MODBUS_MAX_READ_REGISTERS> answer{};
    if (modbus_set_slave(context, address.unit) != 0)
        return false;
    const int start = address.first_register + first * width;
    if (read_registers(context, address.registers, start, registers, answer.data()) != registers)
        return false;
    for (int channel = 0; channel < count; ++channel)
        values[channel] = decode_value(
            address.format, &answer[static_cast<std::size_t>(channel) * width], address.scaling);
    return true;
}

bool read_modbus(Port& port, const Module& module, int first, int count, float* values)
{
    const ModbusAddress& address = module.modbus;
    const LinkSettings& settings = port.backplane().links[address.link];
    modbus_t* context = port.links().connected(address.link, settings, address.timeout_ms);
    if (context == nullptr)
        return false;
    if (request(context, address, first, count, values))
        return true;
    port.links().drop(address.link);
    return false;
}

} // namespace

const Backend modbus_backend = {read_modbus};

} // namespace pacsdk
