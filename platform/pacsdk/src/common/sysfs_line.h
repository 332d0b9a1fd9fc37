// A sysfs attribute read as the kernel wrote it: one short line, given whole in one read.
#pragma once

#include "common/failure.h"

#include <string>

namespace pacsdk
{

// The file's line without its newline; what names the attribute in a failure, such as
// "attribute raw". Fails when the file cannot be read or does not hold one whole line (no
// newline at its end, a NUL byte in it).
Result<std::string> sysfs_line(const std::string& path, const std::string& what);

} // namespace pacsdk
