// How a module read through libiio is addressed: the context that holds it, the device in that
// context and the IIO channel behind each of the module's channel numbers.
#pragma once

#include "common/scaling.h"

#include <string>
#include <vector>

namespace pacsdk
{

struct IioAddress {
    std::string context = "local:";
    std::string device;
    // One IIO channel id per channel number, channel 0 first.
    std::vector<std::string> channel_ids;
    // Applied after the kernel's own scaling: value = iio_value × scale + offset.
    Scaling scaling;
    int timeout_ms = 0;
};

} // namespace pacsdk
