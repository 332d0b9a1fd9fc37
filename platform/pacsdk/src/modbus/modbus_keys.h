// The keys of a Modbus slot, and what they cannot check alone: the module's registers fit in
// one request, its scaling in the float range, and its link agrees with the other slots on it.
#pragma once

#include "backplane/slot_keys.h"
#include "modbus/modbus_address.h"

namespace pacsdk
{

extern const KeyList tcp_unit_keys;
extern const KeyList rtu_unit_keys;
extern const KeyList modbus_keys;
extern const KeyList tcp_keys;
extern const KeyList rtu_keys;

// Throws ConfigFault.
void settle_tcp_slot(SlotDraft& draft, TransportState& shared);
void settle_rtu_slot(SlotDraft& draft, TransportState& shared);

} // namespace pacsdk
