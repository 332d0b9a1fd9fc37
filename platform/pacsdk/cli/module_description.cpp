#include "module_description.h"
#include "common/number_text.h"
#include "common/printable.h"
#include "iio/iio_address.h"
#include "modbus/modbus_address.h"
#include "transport/transports.h"

namespace pacsdk::tool
{

namespace
{

std::string format_name(ValueFormat format)
{
    static const char* const names[] = {
        "float32_abcd", "float32_cdab", "float32_badc", "float32_dcba", "int16",
        "uint16",       "int32_abcd",   "int32_cdab",   "int32_badc",   "int32_dcba",
        "uint32_abcd",  "uint32_cdab",  "uint32_badc",  "uint32_dcba",
    };
    return names[static_cast<int>(format)];
}

std::string scaling_text(const Scaling& scaling)
{
    return "scale " + double_text(scaling.scale) + " offset " + double_text(scaling.offset);
}

// "9600 baud 8N1, frame gap 500 us, rs485, rts up with 100 us"
std::string line_settings(const LinkSettings& link)
{
    std::string text = std::to_string(link.baud) + " baud " + std::to_string(link.data_bits) +
                       link.parity + std::to_string(link.stop_bits);
    if (link.frame_gap_us != 0)
        text += ", frame gap " + std::to_string(link.frame_gap_us) + " us";
    if (link.rs485)
        text += ", rs485";
    if (link.rts != RtsControl::none)
        text += std::string(", rts ") + (link.rts == RtsControl::up ? "up" : "down") + " with " +
                std::to_string(link.rts_delay_us) + " us";
    return text;
}

std::string modbus_description(const Backplane& backplane, const Module& module)
{
    const auto& address = address_in<ModbusAddress>(module.address);
    const LinkSettings& link = backplane.shared.of<ModbusLinks>().links[address.link];
    std::string text = module.transport->where(backplane, module);
    if (link.transport == Transport::rtu)
        text += ", " + line_settings(link);
    text += std::string(", ") + (address.registers == RegisterKind::holding ? "holding" : "input") +
            " registers from " + std::to_string(address.first_register) + ", " +
            format_name(address.format) + ", " + std::to_string(module.channels) + " channels";
    if (is_raw(address.format))
        text += ", " + scaling_text(address.scaling);
    return text + ", timeout " + std::to_string(address.timeout_ms) + " ms, idle " +
           std::to_string(link.idle_s) + " s";
}

std::string iio_description(const Backplane& backplane, const Module& module)
{
    const auto& address = address_in<IioAddress>(module.address);
    std::string text = module.transport->where(backplane, module) + ", " +
                       std::to_string(module.channels) + " channels";
    for (const std::string& id : address.channel_ids)
        text += " " + id;
    return text + ", " + scaling_text(address.scaling) + ", timeout " +
           std::to_string(address.timeout_ms) + " ms";
}

} // namespace

std::string slot_description(const Backplane& backplane, int slot)
{
    const Module* module = backplane.module_in(slot);
    const std::string name = "slot " + std::to_string(slot) + ": ";
    if (module == nullptr)
        return name + "empty";
    if (std::any_cast<ModbusAddress>(&module->address) != nullptr)
        return name + printable(modbus_description(backplane, *module));
    if (std::any_cast<IioAddress>(&module->address) != nullptr)
        return name + printable(iio_description(backplane, *module));
    return name + module->transport->where(backplane, *module) + ", " +
           std::to_string(module->channels) + " channels";
}

} // namespace pacsdk::tool
