#include "net/descriptor_limit.h"

#include <sys/select.h>

namespace pacsdk
{

Result<> usable_with_select(int descriptor)
{
    // A new descriptor is the lowest one free, so none below the limit is left to move it to.
    if (descriptor < FD_SETSIZE)
        return {};
    return failed(FailureKind::exhausted,
                  "no descriptor below " + std::to_string(FD_SETSIZE) +
                      " is free, and libmodbus cannot wait on a higher one");
}

} // namespace pacsdk
