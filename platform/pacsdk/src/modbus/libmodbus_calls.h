// libmodbus, loaded when the backplane file first names a Modbus slot.
#pragma once

#include "transport/shared_library.h"

namespace pacsdk
{

SharedLibrary& libmodbus();

} // namespace pacsdk
