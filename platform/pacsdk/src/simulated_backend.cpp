// The built-in backplane: values computed from slot and channel, so that the program can be
// tried without any I/O module.
#include "backend.h"
#include "backplane.h"

#include "pacsdk/simulated_slots.h"

namespace pacsdk
{

namespace
{

bool read_simulated(Port&, const Module& module, int first, int count, float* values)
{
    for (int channel = first; channel < first + count; ++channel)
        values[channel - first] = simulated::value(module.slot, channel);
    return true;
}

} // namespace

const Backend simulated_backend = {read_simulated};

Backplane simulated_backplane()
{
    Backplane backplane;
    for (int16_t slot = 0; slot < slot_count; ++slot) {
        const int16_t channels = simulated::channels_in_slot[slot];
        if (channels > 0)
            backplane.slots[slot] = Module{&simulated_backend, slot, channels, {}, {}};
    }
    return backplane;
}

} // namespace pacsdk
