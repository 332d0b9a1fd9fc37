// A Modbus module as `pacsdk check` describes it: how it is reached, its registers, format,
// scaling, timeout and idle time.
#include "common/number_text.h"
#include "modbus/modbus_address.h"
#include "modbus/modbus_views.h"
#include "transport/transport_row.h"

namespace pacsdk
{

namespace
{

// The names are looked up by the enum's numeric value, so they must stand in the order of
// ValueFormat: position 4 is int16. A format added to the enum needs its name at the same place
// here, as the index is not checked.
std::string format_name(ValueFormat format)
{
    static const char* const names[] = {
        "float32_abcd", "float32_cdab", "float32_badc", "float32_dcba", "int16",
        "uint16",       "int32_abcd",   "int32_cdab",   "int32_badc",   "int32_dcba",
        "uint32_abcd",  "uint32_cdab",  "uint32_badc",  "uint32_dcba",
    };
    return names[static_cast<int>(format)];
}

// "9600 baud 8N1, frame gap 500 us, rs485, rts up with 100 us"
std::string line_settings(const LinkSettings& link)
{
    // parity is a single upper-case letter, the first of none, even or odd, so it goes between the
    // two numbers as it is: 8, E and 1 give 8E1.
    std::string text = std::to_string(link.baud) + " baud " + std::to_string(link.data_bits) +
                       link.parity + std::to_string(link.stop_bits);
    if (link.frame_gap_us != 0)
        text += ", frame gap " + std::to_string(link.frame_gap_us) + " us";
    if (link.rs485)
        text += ", rs485";
    // The delay is named only along with a direction, since it has no meaning without RTS control.
    if (link.rts != RtsControl::none)
        text += std::string(", rts ") + (link.rts == RtsControl::up ? "up" : "down") + " with " +
                std::to_string(link.rts_delay_us) + " us";
    return text;
}

} // namespace

std::string modbus_description(const Backplane& backplane, const Module& module)
{
    const auto& address = address_in<ModbusAddress>(module.address);
    // Needs a settled slot: the link's index is set only then.
    const LinkSettings& link = backplane.shared.of<ModbusLinks>().links[address.link];
    std::string text = module.transport->where(backplane, module);
    if (link.transport == Transport::rtu)
        text += ", " + line_settings(link);
    text += std::string(", ") + (address.registers == RegisterKind::holding ? "holding" : "input") +
            " registers from " + std::to_string(address.first_register) + ", " +
            format_name(address.format) + ", " + std::to_string(module.channels) + " channels";
    // Float formats are never scaled; check_scaling refuses a scale or an offset for them.
    if (is_raw(address.format))
        text += ", " + scaling_text(address.scaling);
    // The timeout is the module's own, while the idle time belongs to the link, so modules that
    // share a link show the same one.
    return text + ", timeout " + std::to_string(address.timeout_ms) + " ms, idle " +
           std::to_string(link.idle_s) + " s";
}

} // namespace pacsdk
