// The controller's backplane has eight slots, numbered from 0. The library, its simulator and
// their tests all count them from here.
#pragma once

#include <string>

namespace pacsdk
{

inline constexpr int slot_count = 8;

// "0 to 7", as messages and documents name the slots.
inline std::string slot_numbers()
{
    return "0 to " + std::to_string(slot_count - 1);
}

} // namespace pacsdk
