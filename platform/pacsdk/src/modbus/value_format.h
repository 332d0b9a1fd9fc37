// How a module encodes one channel in its registers.
#pragma once

#include "common/scaling.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pacsdk
{

// The letters of a 32-bit format name the value's bytes from the most significant (A) on, in
// the order the wire carries them.
enum class ValueFormat {
    float32_abcd,
    float32_cdab,
    float32_badc,
    float32_dcba,
    int16,
    uint16,
    int32_abcd,
    int32_cdab,
    int32_badc,
    int32_dcba,
    uint32_abcd,
    uint32_cdab,
    uint32_badc,
    uint32_dcba,
};

std::optional<ValueFormat> value_format_named(std::string_view name);
// As the configuration file names it: "float32_abcd".
std::string_view value_format_name(ValueFormat format);

// The names the configuration file accepts, for its fault message.
std::string value_format_names();

int registers_per_channel(ValueFormat format);

// Integers are raw values that the module's scale and offset turn into the channel's value.
bool is_raw(ValueFormat format);

struct ScaledRaw {
    double raw;
    double value;
};

// A raw value of the format that the scaling turns into no finite float, if there is one.
std::optional<ScaledRaw> raw_value_beyond_float_range(ValueFormat format, const Scaling& scaling);

// Registers are as the wire carries them, high byte first; raw values are scaled in double,
// floats are passed on untouched so that a NaN from a module stays a NaN.
float decode_value(ValueFormat format, const uint16_t* registers, const Scaling& scaling);

} // namespace pacsdk
