// The built-in backplane: values computed from slot and channel, so that the program can be
// tried without any I/O module.
#include "backplane/backplane.h"
#include "transport/transports.h"

#include "pacsdk/simulated_slots.h"

namespace pacsdk
{

namespace
{

// Needs no connection, so it cannot fail, and it leaves the channel sources untouched even when
// the caller passes a place for them.
bool read_simulated(KeptConnections*, const Backplane&, const Module& module, int first, int count,
                    float* values, std::vector<ChannelSource>*)
{
    // Values are stored from index 0 whatever the first channel is: first 4 and count 2 put
    // channels 4 and 5 into values[0] and values[1].
    for (int channel = first; channel < first + count; ++channel)
        values[channel - first] = simulated::value(module.slot, channel);
    return true;
}

constexpr std::array<const KeyList*, 0> no_keys{};

std::string simulated_description(const Backplane&, const Module& module)
{
    return "simulator, " + std::to_string(module.channels) + " channels";
}

} // namespace

const TransportRow simulator_transport = {
    .name = "simulator",
    .a_slot = "a simulator slot",
    .max_channels = max_channels,
    .keys = no_keys,
    .blank_address = [](const TransportRow&) { return ModuleAddress{}; },
    .settle = [](SlotDraft&, TransportState&) {},
    .where = [](const Backplane&, const Module&) { return std::string("simulator"); },
    .read = read_simulated,
    .describe = simulated_description,
    .simulated = true,
};

Backplane simulated_backplane()
{
    Backplane backplane;
    for (int16_t slot = 0; slot < slot_count; ++slot) {
        const int16_t channels = simulated::channels_in_slot[slot];
        if (channels > 0)
            backplane.slots[slot] = Module{&simulator_transport, slot, channels, ModuleAddress{}};
    }
    return backplane;
}

} // namespace pacsdk
