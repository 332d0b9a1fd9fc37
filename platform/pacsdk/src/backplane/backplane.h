// What sits in the eight slots: for each, the transport that reads it and how its module is
// addressed. A port holds the one in force when it was opened.
#pragma once

#include "iio/iio_address.h"
#include "modbus/modbus_address.h"
#include "pacsdk/slots.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace pacsdk
{

struct TransportRow;

// No module can have more channels than one Modbus request has registers.
inline constexpr int max_channels = max_request_registers;

// Where a slot's module is: the simulator needs nothing more than the slot's number.
struct SimulatedAddress {
};
using ModuleAddress = std::variant<SimulatedAddress, ModbusAddress, IioAddress>;

struct Module {
    // Null for an empty slot.
    const TransportRow* transport = nullptr;
    int16_t slot = 0;
    int16_t channels = 0;
    // The alternative of the module's transport.
    ModuleAddress address;
};

struct Backplane {
    std::array<Module, slot_count> slots{};
    std::vector<LinkSettings> links;
    // Why the backplane file was refused, as "FILE:LINE: KEY: WHAT"; empty when it was not.
    std::string refusal;

    // Null for an empty slot or a slot number outside the backplane.
    const Module* module_in(int slot) const;
};

Backplane simulated_backplane();

} // namespace pacsdk
