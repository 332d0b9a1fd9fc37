// A channel attribute of a local device read from its file under /sys/bus/iio/devices as the
// kernel wrote it: libiio's local backend drops the last byte of every file, taking it for
// the newline, so a value cut short ("42" without its newline reads as 4) cannot be told
// from a whole one through it.
#pragma once

#include "common/failure.h"

#include <iio.h>

#include <string>

namespace pacsdk
{

// The attribute's text without its newline; fails when the file cannot be read or does not
// hold one whole line (no newline at its end, a NUL byte in it).
Result<std::string> sysfs_attribute(iio_channel* channel, const char* name);

} // namespace pacsdk
