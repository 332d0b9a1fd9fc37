// What the tool shows of a hwmon module: its line in `pacsdk check`, and the input and the
// slot's scaling that each value was worked out from.
#pragma once

#include "backplane/backplane.h"
#include "transport/channel_source.h"

#include <string>

namespace pacsdk
{

// A channel's input as the kernel gave it.
struct HwmonSource {
    double input = 0;
};

extern const SourceView hwmon_input_view;

// "hwmon lm75, 2 channels temp1 temp2, scale 0.001 offset 0".
std::string hwmon_description(const Backplane& backplane, const Module& module);

} // namespace pacsdk
