// The keys of a hwmon slot (its chip, the chip's device, its sensors) and what they cannot
// check alone: one sensor per channel.
#pragma once

#include "backplane/slot_keys.h"
#include "hwmon/hwmon_address.h"

namespace pacsdk
{

extern const KeyList hwmon_keys;

// Throws ConfigFault.
void settle_hwmon_slot(SlotDraft& draft, TransportState& shared);

} // namespace pacsdk
