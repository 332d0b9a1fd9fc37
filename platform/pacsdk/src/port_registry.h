// The ports that uart_Open gave out and uart_Close has not closed. Looking a handle up here
// lets an entry point refuse any other value without dereferencing it.
#pragma once

#include "PACSDK.h"
#include "port.h"

#include <memory>

namespace pacsdk
{

HANDLE register_port(std::unique_ptr<Port> port);

// Null for a handle that is not live.
Port* live_port(HANDLE handle);

// False for a handle that is not live.
bool close_port(HANDLE handle);

} // namespace pacsdk
