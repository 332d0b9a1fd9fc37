#include "descriptor_limit.h"

#include <sys/select.h>

namespace pacsdk
{

bool usable_with_select(int descriptor, std::string& why)
{
    // A new descriptor is the lowest one free, so none below the limit is left to move it to.
    if (descriptor < FD_SETSIZE)
        return true;
    why = "no descriptor below " + std::to_string(FD_SETSIZE) +
          " is free, and libmodbus cannot wait on a higher one";
    return false;
}

} // namespace pacsdk
