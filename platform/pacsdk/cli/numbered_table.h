// The [slot.N] table that scan and iio write for each module they find.
#pragma once

#include <string>

namespace pacsdk::tool
{

// Slots 0 to 7 go to the first eight modules found; a table for a later one is left commented
// out, for the slot of another.
std::string numbered_table(int found, const std::string& table);

} // namespace pacsdk::tool
