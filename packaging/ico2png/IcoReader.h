#pragma once

#include "IconImage.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ico2png {

// Decodes every picture of a Windows icon file (.ico): the classic device-
// independent bitmaps of 1, 4, 8, 24 and 32 bits per pixel with their
// transparency mask, and PNG entries. On a malformed file it returns nothing
// and says why in error.
std::vector<IconImage> readIco(std::span<const std::uint8_t> file, std::string& error);

} // namespace ico2png
