#include "modbus/value_format.h"

#include <array>
#include <bit>
#include <cmath>

namespace pacsdk
{

namespace
{

enum class Kind { float32, signed_integer, unsigned_integer };

// Which of the four wire bytes (the first register's high byte first) carries the value's
// bytes A (most significant) to D. Modules differ in both word and byte order, so all four
// orders are offered.
using ByteOrder = std::array<int, 4>;
constexpr ByteOrder abcd = {0, 1, 2, 3};
constexpr ByteOrder cdab = {2, 3, 0, 1};
constexpr ByteOrder badc = {1, 0, 3, 2};
constexpr ByteOrder dcba = {3, 2, 1, 0};

struct FormatInfo {
    std::string_view name;
    ValueFormat format;
    Kind kind;
    int registers;
    ByteOrder order; // of the two-register formats
};

constexpr auto formats = std::to_array<FormatInfo>({
    {"float32_abcd", ValueFormat::float32_abcd, Kind::float32, 2, abcd},
    {"float32_cdab", ValueFormat::float32_cdab, Kind::float32, 2, cdab},
    {"float32_badc", ValueFormat::float32_badc, Kind::float32, 2, badc},
    {"float32_dcba", ValueFormat::float32_dcba, Kind::float32, 2, dcba},
    {"int16", ValueFormat::int16, Kind::signed_integer, 1, {}},
    {"uint16", ValueFormat::uint16, Kind::unsigned_integer, 1, {}},
    {"int32_abcd", ValueFormat::int32_abcd, Kind::signed_integer, 2, abcd},
    {"int32_cdab", ValueFormat::int32_cdab, Kind::signed_integer, 2, cdab},
    {"int32_badc", ValueFormat::int32_badc, Kind::signed_integer, 2, badc},
    {"int32_dcba", ValueFormat::int32_dcba, Kind::signed_integer, 2, dcba},
    {"uint32_abcd", ValueFormat::uint32_abcd, Kind::unsigned_integer, 2, abcd},
    {"uint32_cdab", ValueFormat::uint32_cdab, Kind::unsigned_integer, 2, cdab},
    {"uint32_badc", ValueFormat::uint32_badc, Kind::unsigned_integer, 2, badc},
    {"uint32_dcba", ValueFormat::uint32_dcba, Kind::unsigned_integer, 2, dcba},
});

// info() finds a format's row by its enumerator, so the rows follow the enumeration and end
// with its last enumerator.
constexpr bool rows_follow_the_enumeration()
{
    for (std::size_t row = 0; row < formats.size(); ++row) {
        if (static_cast<std::size_t>(formats[row].format) != row)
            return false;
    }
    return formats.back().format == ValueFormat::uint32_dcba;
}
static_assert(rows_follow_the_enumeration(), "one row per format, in the enumeration's order");

const FormatInfo& info(ValueFormat format)
{
    return formats[static_cast<std::size_t>(format)];
}

uint32_t word_of(const ByteOrder& order, const uint16_t* registers)
{
    const std::array<uint8_t, 4> wire = {
        static_cast<uint8_t>(registers[0] >> 8), static_cast<uint8_t>(registers[0] & 0xff),
        static_cast<uint8_t>(registers[1] >> 8), static_cast<uint8_t>(registers[1] & 0xff)};
    uint32_t word = 0;
    for (int position : order)
        word = (word << 8) | wire[position];
    return word;
}

double raw_value(const FormatInfo& format, const uint16_t* registers)
{
    const uint32_t word = format.registers == 1 ? registers[0] : word_of(format.order, registers);
    if (format.kind == Kind::unsigned_integer)
        return word;
    return format.registers == 1 ? static_cast<int16_t>(word) : static_cast<int32_t>(word);
}

struct RawRange {
    double lowest;
    double highest;
};

RawRange raw_range(const FormatInfo& format)
{
    const int bits = 16 * format.registers;
    if (format.kind == Kind::unsigned_integer)
        return {0.0, std::ldexp(1.0, bits) - 1.0};
    return {-std::ldexp(1.0, bits - 1), std::ldexp(1.0, bits - 1) - 1.0};
}

double scaled(double raw, const Scaling& scaling)
{
    return raw * scaling.scale + scaling.offset;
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

std::string_view value_format_name(ValueFormat format)
{
    return info(format).name;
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
    return info(format).registers;
}

bool is_raw(ValueFormat format)
{
    return info(format).kind != Kind::float32;
}

std::optional<ScaledRaw> raw_value_beyond_float_range(ValueFormat format, const Scaling& scaling)
{
    // Each rounded step of raw * scale + offset keeps the order of the raw values (or turns
    // it round, for a negative scale), so the ends of the range give the extreme results.
    const RawRange range = raw_range(info(format));
    for (double raw : {range.lowest, range.highest}) {
        const double value = scaled(raw, scaling);
        if (!fits_in_float(value))
            return ScaledRaw{raw, value};
    }
    return std::nullopt;
}

float decode_value(ValueFormat format, const uint16_t* registers, const Scaling& scaling)
{
    const FormatInfo& row = info(format);
    if (row.kind == Kind::float32)
        return std::bit_cast<float>(word_of(row.order, registers));
    return static_cast<float>(scaled(raw_value(row, registers), scaling));
}

} // namespace pacsdk
