// The ports that uart_Open gave out and uart_Close has not closed.
//
// A handle is a number from a counter, never an address and never given out twice, so a
// closed or made-up handle is refused rather than taken for another port. A call that uses a
// port holds it, so closing it from another thread while a read runs leaves the read its port;
// the port goes when the last call using it returns.
#pragma once

#include "PACSDK.h"
#include "port.h"

#include <memory>

namespace pacsdk
{

HANDLE register_port(std::unique_ptr<Port> port);

// Null for a handle that is not live.
std::shared_ptr<Port> live_port(HANDLE handle);

// False for a handle that is not live.
bool close_port(HANDLE handle);

} // namespace pacsdk
