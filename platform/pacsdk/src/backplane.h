// What sits in the eight slots: for each, the backend that reads it and how its module is
// addressed. A port holds its own copy, taken when it is opened.
#pragma once

#include "iio_address.h"
#include "pacsdk/slots.h"
#include "value_format.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pacsdk
{

struct Backend;

// One Modbus request carries at most 125 registers, so no module can have more channels.
inline constexpr int max_request_registers = 125;
inline constexpr int max_channels = max_request_registers;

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
    // A kept link unused for longer is closed: gateways drop idle connections on their own.
    int idle_s = 30;

    bool operator==(const LinkSettings&) const = default;
};

// Modules keep their measurements in input registers (function 04) or, many gateways among
// them, in holding registers (function 03).
enum class RegisterKind { input, holding };

struct ModbusAddress {
    std::size_t link = 0;
    int unit = 1;
    RegisterKind registers = RegisterKind::input;
    int first_register = 0;
    ValueFormat format = ValueFormat::float32_abcd;
    Scaling scaling;
    int timeout_ms = 500;
};

struct Module {
    const Backend* backend = nullptr;
    int16_t slot = 0;
    int16_t channels = 0;
    ModbusAddress modbus;
    IioAddress iio;
};

struct Backplane {
    std::array<Module, slot_count> slots{};
    std::vector<LinkSettings> links;
    // Why the backplane file was refused, as "FILE:LINE: KEY: WHAT"; empty when it was not.
    std::string refusal;

    // Null for an empty slot or a slot number outside the backplane.
    const Module* module_in(int slot) const;
};

// The backplane that a new port sees: the configured one, or the simulated one without a
// configuration. A refused configuration gives a backplane with every slot empty, and its
// refusal is written to standard error once for each change of the file.
std::shared_ptr<const Backplane> load_backplane();

Backplane simulated_backplane();

} // namespace pacsdk
