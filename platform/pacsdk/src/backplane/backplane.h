// What sits in the eight slots: for each, the transport that reads it and how its module is
// addressed. A port holds the one in force when it was opened.
#pragma once

#include "backplane/transport_state.h"
#include "pacsdk/slots.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pacsdk
{

struct TransportRow;

// No module of any transport has more channels: a read's values fit in an array of them.
inline constexpr int max_channels = 125;

struct Module {
    // Null for an empty slot.
    const TransportRow* transport = nullptr;
    int16_t slot = 0;
    int16_t channels = 0;
    // Of the type its transport made.
    ModuleAddress address;
};

// A slot's channels as the file names them, one per channel, or empty where it names none: they
// label the values that the tool writes and change no read.
struct ChannelLabels {
    std::vector<std::string> names;
    std::vector<std::string> units;
};

struct Backplane {
    std::array<Module, slot_count> slots{};
    // What the slots of a transport share, such as the links they are on.
    TransportState shared;
    std::array<ChannelLabels, slot_count> labels{};
    // The controller the file says the backplane belongs to; empty when it names none.
    std::string controller;
    // Why the backplane file was refused, as "FILE:LINE: KEY: WHAT"; empty when it was not.
    std::string refusal;

    // Null for an empty slot or a slot number outside the backplane.
    const Module* module_in(int slot) const;
};

Backplane simulated_backplane();

} // namespace pacsdk
