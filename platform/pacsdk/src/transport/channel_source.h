// What one channel's value was made of, so that a wrong word order or register shows at a
// glance: the registers as the wire carried them, or the IIO attributes it was worked out from
// (input where the channel has it, else raw, offset and scale).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace pacsdk
{

struct ChannelSource {
    std::vector<uint16_t> registers;
    std::optional<double> input, raw, offset, scale;
};

} // namespace pacsdk
