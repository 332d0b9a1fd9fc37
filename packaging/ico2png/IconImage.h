#pragma once

#include <cstdint>
#include <vector>

namespace ico2png {

// One picture of an icon file, as 8-bit RGBA rows from the top down; or, for
// the entries that are stored as PNG already, those bytes unchanged.
struct IconImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<std::uint8_t> rgba;
    std::vector<std::uint8_t> png;
};

} // namespace ico2png
