// How a module read over Modbus is addressed: the link it is reached on, its unit and where its
// channels lie in its registers.
#pragma once

#include "modbus/value_format.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pacsdk
{

// One Modbus request carries at most 125 registers, so no module can have more channels.
inline constexpr int max_request_registers = 125;

enum class Transport { tcp, rtu };

enum class RtsControl { none, up, down };

// One device or bus that a port connects to; slots with equal settings share its connection,
// as the modules behind one gateway or on one serial line do.
struct LinkSettings {
    Transport transport = Transport::tcp;
    std::string host;
    int port = 502;
    std::string device;
    int baud = 9600;
    char parity = 'N';
    int data_bits = 8;
    int stop_bits = 1;
    // How an RS-485 adapter drives the bus: by the line's own RS-485 mode, or by RTS.
    bool rs485 = false;
    RtsControl rts = RtsControl::none;
    int rts_delay_us = 0;
    // A longer gap between frames than the line's rule, for an adapter that holds bytes back
    // without saying so.
    int frame_gap_us = 0;
    // A kept link unused for longer is closed: gateways drop idle connections on their own.
    int idle_s = 30;

    bool operator==(const LinkSettings&) const = default;
};

// The links of a backplane's Modbus slots, each once, as the backplane keeps them.
struct ModbusLinks {
    std::vector<LinkSettings> links;
};

// Modules keep their measurements in input registers (function 04) or, many gateways among
// them, in holding registers (function 03).
enum class RegisterKind { input, holding };

struct ModbusAddress {
    // Index into the backplane's links.
    std::size_t link = 0;
    int unit = 1;
    RegisterKind registers = RegisterKind::input;
    int first_register = 0;
    ValueFormat format = ValueFormat::float32_abcd;
    Scaling scaling;
    int timeout_ms = 0;
};

} // namespace pacsdk
