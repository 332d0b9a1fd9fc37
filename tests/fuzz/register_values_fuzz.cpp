// Any two registers with any scale and offset a backplane file can give, decoded in every
// format: floats come out bit for bit in the byte order the format names, integers as the
// nearest float of raw * scale + offset, a scaling that the backplane file accepts never gives
// anything but a finite float, and nothing has undefined behaviour.
#include "modbus/value_format.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

using pacsdk::ValueFormat;

enum class Kind { float32, int32, uint32 };

struct WordFormat {
    ValueFormat format;
    Kind kind;
    // The wire's bytes 0 to 3 (high byte of the first register first) that hold the value's
    // bytes from the most significant on.
    std::array<int, 4> wireByte;
};

constexpr auto wordFormats = std::to_array<WordFormat>({
    {ValueFormat::float32_abcd, Kind::float32, {0, 1, 2, 3}},
    {ValueFormat::float32_cdab, Kind::float32, {2, 3, 0, 1}},
    {ValueFormat::float32_badc, Kind::float32, {1, 0, 3, 2}},
    {ValueFormat::float32_dcba, Kind::float32, {3, 2, 1, 0}},
    {ValueFormat::int32_abcd, Kind::int32, {0, 1, 2, 3}},
    {ValueFormat::int32_cdab, Kind::int32, {2, 3, 0, 1}},
    {ValueFormat::int32_badc, Kind::int32, {1, 0, 3, 2}},
    {ValueFormat::int32_dcba, Kind::int32, {3, 2, 1, 0}},
    {ValueFormat::uint32_abcd, Kind::uint32, {0, 1, 2, 3}},
    {ValueFormat::uint32_cdab, Kind::uint32, {2, 3, 0, 1}},
    {ValueFormat::uint32_badc, Kind::uint32, {1, 0, 3, 2}},
    {ValueFormat::uint32_dcba, Kind::uint32, {3, 2, 1, 0}},
});

void require(bool condition)
{
    if (!condition)
        std::abort();
}

uint32_t expectedBits(const WordFormat& format, const uint16_t* registers)
{
    const uint8_t wire[4] = {
        static_cast<uint8_t>(registers[0] >> 8), static_cast<uint8_t>(registers[0]),
        static_cast<uint8_t>(registers[1] >> 8), static_cast<uint8_t>(registers[1])};
    uint32_t bits = 0;
    for (int byte : format.wireByte)
        bits = bits << 8 | wire[byte];
    return bits;
}

void checkRaw(ValueFormat format, double raw, const uint16_t* registers,
              const pacsdk::Scaling& scaling)
{
    const double exact = raw * scaling.scale + scaling.offset;
    const float decoded = pacsdk::decode_value(format, registers, scaling);
    if (!pacsdk::raw_value_beyond_float_range(format, scaling))
        require(std::isfinite(decoded));
    if (std::isnan(exact)) {
        require(std::isnan(decoded));
    } else if (std::fabs(exact) > 0x1.fffffep127) {
        // Past the float range a value is the infinity of its sign, as a float conversion of
        // the hardware gives.
        require(std::isinf(decoded) || std::fabs(decoded) == 0x1.fffffep127f);
        require(std::signbit(decoded) == std::signbit(exact));
    } else {
        require(std::fabs(decoded - exact) <= std::fabs(exact) * 0x1p-24 + 0x1p-149);
    }
}

void checkWord(const WordFormat& format, const uint16_t* registers, const pacsdk::Scaling& scaling)
{
    const uint32_t bits = expectedBits(format, registers);
    if (format.kind == Kind::float32)
        require(std::bit_cast<uint32_t>(pacsdk::decode_value(format.format, registers, scaling)) ==
                bits);
    else if (format.kind == Kind::int32)
        checkRaw(format.format, std::bit_cast<int32_t>(bits), registers, scaling);
    else
        checkRaw(format.format, bits, registers, scaling);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint16_t registers[2];
    pacsdk::Scaling scaling;
    if (size < sizeof registers + sizeof scaling.scale + sizeof scaling.offset)
        return 0;
    std::memcpy(registers, data, sizeof registers);
    std::memcpy(&scaling.scale, data + 4, sizeof scaling.scale);
    std::memcpy(&scaling.offset, data + 12, sizeof scaling.offset);
    // The backplane file refuses a scale or offset that is not a finite number.
    if (!std::isfinite(scaling.scale) || !std::isfinite(scaling.offset))
        return 0;
    for (const WordFormat& format : wordFormats)
        checkWord(format, registers, scaling);
    checkRaw(ValueFormat::int16, static_cast<int16_t>(registers[0]), registers, scaling);
    checkRaw(ValueFormat::uint16, registers[0], registers, scaling);
    return 0;
}
