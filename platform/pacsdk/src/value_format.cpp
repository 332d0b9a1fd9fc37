/*
 * Turns a module's 16-bit registers into a float, driven by one table that holds each format's
 * name, enum value and, for floats, byte order. A configured name is first matched to its format;
 * decoding then either reassembles a float's four bytes or scales a single raw integer.
 */
#include "value_format.h"

#include <array>
#include <bit>

namespace pacsdk
{

namespace
{

struct FormatInfo {
    std::string_view name;
    ValueFormat format;
    // For floats: which of the four wire bytes carries the float's bytes A (most significant)
    // to D. Modules differ in both word and byte order, so all four orders are offered.
    std::array<int, 4> wire_position_of;
};

// Must stay in the order of ValueFormat's enumerators, because info() uses the enum value as the
// index.
constexpr std::array<FormatInfo, 6> formats = {{
    {"float32_abcd", ValueFormat::float32_abcd, {0, 1, 2, 3}},
    {"float32_cdab", ValueFormat::float32_cdab, {2, 3, 0, 1}},
    {"float32_badc", ValueFormat::float32_badc, {1, 0, 3, 2}},
    {"float32_dcba", ValueFormat::float32_dcba, {3, 2, 1, 0}},
    {"int16", ValueFormat::int16, {}},
    {"uint16", ValueFormat::uint16, {}},
}};

const FormatInfo& info(ValueFormat format)
{
    return formats[static_cast<std::size_t>(format)];
}

float decode_float(const FormatInfo& format, const uint16_t* registers)
{
    const std::array<uint8_t, 4> wire = {
        static_cast<uint8_t>(registers[0] >> 8), static_cast<uint8_t>(registers[0] & 0xff),
        static_cast<uint8_t>(registers[1] >> 8), static_cast<uint8_t>(registers[1] & 0xff)};
    uint32_t bits = 0;
    // Byte A goes in first and is shifted up as the others follow. 1.0f is 3F 80 00 00; as cdab
    // the wire holds 00 00 3F 80, and positions 2, 3, 0, 1 give back 0x3F800000.
    for (int position : format.wire_position_of)
        bits = (bits << 8) | wire[position];
    return std::bit_cast<float>(bits);
}

} // namespace

std::optional<ValueFormat> value_format_named(std::string_view name)
{
    for (const FormatInfo& format : formats) {
        if (format.name == name)
            return format.format;
    }
    return std::nullopt;
}

std::string value_format_names()
{
    std::string names;
    for (const FormatInfo& format : formats)
        names.append(names.empty() ? "" : ", ").append(format.name);
    return names;
}

int registers_per_channel(ValueFormat format)
{
    return is_raw(format) ? 1 : 2;
}

bool is_raw(ValueFormat format)
{
    return format == ValueFormat::int16 || format == ValueFormat::uint16;
}

float decode_value(ValueFormat format, const uint16_t* registers, const Scaling& scaling)
{
    if (!is_raw(format))
        return decode_float(info(format), registers);
    // The cast restores the sign: register 0xFFFF is -1 as int16 but 65535 as uint16. With scale
    // 0.5 and offset 10, the int16 value becomes 9.5.
    const double raw = format == ValueFormat::int16 ? static_cast<int16_t>(registers[0])
                                                    : static_cast<double>(registers[0]);
    return static_cast<float>(raw * scaling.scale + scaling.offset);
}

} // namespace pacsdk
