// libiio, loaded with its own dependencies when the backplane file first names an IIO slot.
#pragma once

#include "transport/shared_library.h"

namespace pacsdk
{

SharedLibrary& libiio();

} // namespace pacsdk
