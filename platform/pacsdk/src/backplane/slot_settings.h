// The settings of one slot: its transport, how its module is addressed and how its values are
// encoded.
#pragma once

#include "backplane/backplane.h"

#include <toml++/toml.h>

namespace pacsdk
{

// Throws ConfigFault. A Modbus slot's link is found in, or added to, links.
Module read_slot(int16_t slot, const toml::table& settings, std::vector<LinkSettings>& links);

} // namespace pacsdk
