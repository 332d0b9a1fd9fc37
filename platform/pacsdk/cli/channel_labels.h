// What labels a channel's value in the tool's rows: the controller the backplane belongs to,
// and the channel's name and unit, each as the backplane file gives it or by its default.
#pragma once

#include "backplane/backplane.h"

#include <string>

namespace pacsdk::tool
{

// The file's controller, else the host's name.
std::string controller_of(const Backplane& backplane);

// The file's name for the channel, else its number.
std::string channel_name(const Backplane& backplane, int slot, int channel);

// The file's unit for the channel, else empty.
std::string channel_unit(const Backplane& backplane, int slot, int channel);

// True for values that no module gave: the simulated backplane's, or a simulator slot's.
bool is_simulated(const Module& module);

} // namespace pacsdk::tool
