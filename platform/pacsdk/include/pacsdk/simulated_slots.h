// The simulated backplane that the library offers when no backplane file is configured. The
// simulator and its tests share this description, so a change of layout reaches both.
#pragma once

#include "pacsdk/slots.h"

#include <array>
#include <cstdint>

namespace pacsdk::simulated
{

// Channels of the module in each slot; 0 is an empty slot. Slot 0 holds 8 channels so that the
// dialog's defaults (slot 0, channel 0, 8 channels) read at once.
inline constexpr std::array<int16_t, slot_count> channels_in_slot = {8, 16, 0, 32, 4, 0, 8, 0};

// Every value is a multiple of 0.25, exact in a float, and slot 0 starts below zero so that a
// sign error shows on the first read.
constexpr float value(int slot, int channel)
{
    return 100.0f * static_cast<float>(slot) + 1.25f * static_cast<float>(channel) - 5.0f;
}

} // namespace pacsdk::simulated
