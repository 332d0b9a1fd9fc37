// Two TCP slots that reach one gateway on links of their own, as when one names it by its
// address and the other by a host name: the library keeps a connection for each, and a gateway
// that serves one connection at a time refuses the second.
#pragma once

#include "backplane/backplane.h"

#include <string>
#include <vector>

namespace pacsdk
{

// "slot.1.host: ..." for a slot whose gateway an earlier slot reaches on another link.
void check_gateway_names(const Backplane& backplane, const Module& module,
                         std::vector<std::string>& warnings);

} // namespace pacsdk
