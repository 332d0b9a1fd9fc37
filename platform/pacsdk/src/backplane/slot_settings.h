// The settings of one slot: its transport, how its module is addressed and how its values are
// encoded.
#pragma once

#include "backplane/backplane.h"

#include <toml++/toml.h>

namespace pacsdk
{

// Throws ConfigFault. What the slot shares with others of its transport, such as a Modbus
// slot's link, is found in, or added to, shared; the names and units of its channels go to
// labels where it is given.
Module read_slot(int16_t slot, const toml::table& settings, TransportState& shared,
                 ChannelLabels* labels = nullptr);

// The module with keys of its transport read anew from settings, with the checks of the file:
// for a setting that a command gives in place of the file's, such as its own timeout. Throws
// ConfigFault. Only keys that the module keeps in its address alone may be given.
Module with_settings(const Module& module, const toml::table& settings);

} // namespace pacsdk
