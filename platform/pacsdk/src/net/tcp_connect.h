// A TCP connection made by the library itself rather than by libmodbus, so that the lookup and
// the connect keep to the read's deadline and the descriptor can be used with select.
#pragma once

#include "common/deadline.h"
#include "common/failure.h"

#include <string>

namespace pacsdk
{

// A connected, non-blocking socket below FD_SETSIZE.
Result<int> connect_tcp(const std::string& host, int port, const Deadline& deadline);

} // namespace pacsdk
