#pragma once

#include <cstdint>
#include <vector>

namespace ico2png {

// Encodes 8-bit RGBA rows (top down) as a PNG file. The image data is stored
// without compression: icons are small, and this keeps the tool free of any
// library so it builds for whichever machine runs it.
std::vector<std::uint8_t> writePng(int width, int height, const std::vector<std::uint8_t>& rgba);

} // namespace ico2png
