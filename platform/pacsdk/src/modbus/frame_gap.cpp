#include "modbus/frame_gap.h"

#include <algorithm>
#include <cstdint>

namespace pacsdk
{

namespace
{

constexpr int fixed_gap_above_baud = 19200;
constexpr std::chrono::microseconds fixed_gap(1750);

// A character on the wire: its start bit, its data bits, its parity bit if any, its stop bits.
int64_t bits_per_character(const LinkSettings& settings)
{
    return 1 + settings.data_bits + (settings.parity == 'N' ? 0 : 1) + settings.stop_bits;
}

// Rounded up: a gap a microsecond short is no gap.
std::chrono::microseconds three_and_a_half_characters(const LinkSettings& settings)
{
    // 3.5 characters in microseconds, times the baud rate.
    const int64_t scaled = 35 * bits_per_character(settings) * 100000;
    return std::chrono::microseconds((scaled + settings.baud - 1) / settings.baud);
}

} // namespace

std::chrono::microseconds frame_gap(const LinkSettings& settings,
                                    std::chrono::microseconds adapter_latency)
{
    const std::chrono::microseconds rule =
        settings.baud > fixed_gap_above_baud ? fixed_gap : three_and_a_half_characters(settings);
    const std::chrono::microseconds asked(settings.frame_gap_us);
    return std::max(rule, asked) + adapter_latency;
}

} // namespace pacsdk
