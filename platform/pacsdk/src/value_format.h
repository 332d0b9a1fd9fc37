// How a module encodes one channel in its input registers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pacsdk
{

enum class ValueFormat {
    float32_abcd,
    float32_cdab,
    float32_badc,
    float32_dcba,
    int16,
    uint16,
};

struct Scaling {
    double scale = 1.0;
    double offset = 0.0;
};

std::optional<ValueFormat> value_format_named(std::string_view name);

// The names the configuration file accepts, for its fault message.
std::string value_format_names();

int registers_per_channel(ValueFormat format);

bool is_raw(ValueFormat format);

// Registers are as the wire carries them, high byte first; raw values are scaled, floats are
// passed on untouched so that a NaN from a module stays a NaN.
float decode_value(ValueFormat format, const uint16_t* registers, const Scaling& scaling);

} // namespace pacsdk
