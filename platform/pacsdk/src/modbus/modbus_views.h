// What the tool shows of a Modbus module: its line in `pacsdk check`, the warnings its keys
// deserve, and the registers each value was read from.
#pragma once

#include "backplane/backplane.h"
#include "transport/channel_source.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pacsdk
{

// A channel's registers as the wire carried them.
struct RegisterSource {
    std::vector<uint16_t> registers;
};

extern const SourceView register_view;

// "tcp 10.0.0.5:502 unit 1, input registers from 0, float32_abcd, 8 channels, ...".
std::string modbus_description(const Backplane& backplane, const Module& module);

// Registers in the 1-based notation, an RTS delay without RTS, registers that an earlier slot
// reads too.
void modbus_warnings(const Backplane& backplane, const Module& module,
                     std::vector<std::string>& warnings);

// A NaN, an infinity, or a magnitude beyond what any analog input has: nonzero below 1e-9
// (subnormals among them) or above 1e15.
bool is_implausible_float(float value);

// Why a float32 value looks like a wrong word order or register; empty for any other value.
std::string float_doubt(const Module& module, int channel, float value);

} // namespace pacsdk
