// How a failed read's line names the module: "tcp HOST:PORT unit U", "rtu DEVICE unit U",
// "iio CONTEXT DEVICE" or "simulator".
#pragma once

#include "backplane.h"

#include <string>

namespace pacsdk
{

std::string module_where(const Backplane& backplane, const Module& module);

} // namespace pacsdk
