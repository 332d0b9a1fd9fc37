// What the tool shows of an IIO module: its line in `pacsdk check`, and the attributes and the
// slot's scaling that each value was worked out from.
#pragma once

#include "backplane/backplane.h"
#include "transport/channel_source.h"

#include <string>

namespace pacsdk
{

extern const SourceView iio_attribute_view;

// "iio local: ads1015, 2 channels voltage0 voltage1, scale 1 offset 0, timeout 500 ms".
std::string iio_description(const Backplane& backplane, const Module& module);

} // namespace pacsdk
