// Reads the controller's own sensors through the kernel's hwmon class: each read finds the
// chip again by its name (and device), so a chip that the kernel numbered anew is followed,
// and reads each channel's input file. A sysfs file answers at once, so a read has no timeout.
#include "backplane/slot_keys.h"
#include "common/invariant.h"
#include "common/read_failure.h"
#include "hwmon/hwmon_chips.h"
#include "hwmon/hwmon_settings.h"
#include "hwmon/hwmon_views.h"
#include "transport/transports.h"

namespace pacsdk
{

namespace
{

// Reads the channels in turn; `stopped` is the one it stopped at, for the failure line.
Result<> read_sensors(const HwmonAddress& address, int first, int count, float* values,
                      std::vector<ChannelSource>* sources, std::size_t& stopped)
{
    const Result<HwmonChip> chip = hwmon_chip(address.chip, address.device);
    if (!chip)
        return tl::unexpected(chip.error());
    for (int channel = first; channel < first + count; ++channel) {
        stopped = static_cast<std::size_t>(channel);
        const Result<double> input = sensor_input(*chip, address.sensors[stopped]);
        const Result<float> value =
            input.and_then([&](double raw) { return scaled_float(raw, address.scaling); });
        if (!value)
            return tl::unexpected(value.error());
        const auto index = static_cast<std::size_t>(channel - first);
        values[index] = *value;
        if (sources != nullptr)
            (*sources)[index] = HwmonSource{*input};
    }
    return {};
}

bool read_hwmon(KeptConnections*, const Backplane& backplane, const Module& module, int first,
                int count, float* values, std::vector<ChannelSource>* sources)
{
    const auto& address = address_in<HwmonAddress>(module.address);
    PACSDK_INVARIANT(first >= 0 && count >= 1 && first + count <= module.channels);
    std::size_t stopped = static_cast<std::size_t>(first);
    const Result<> read = read_sensors(address, first, count, values, sources, stopped);
    if (read)
        return true;
    report_read_failure(module.slot,
                        module.transport->where(backplane, module) + " " + address.sensors[stopped],
                        read.error().text);
    return false;
}

std::string hwmon_where(const Backplane&, const Module& module)
{
    const auto& address = address_in<HwmonAddress>(module.address);
    return "hwmon " + address.chip + (address.device.empty() ? "" : " at " + address.device);
}

ModuleAddress blank_hwmon_address(const TransportRow&)
{
    return HwmonAddress{};
}

const auto hwmon_key_lists = std::to_array<const KeyList*>({
    &hwmon_keys,
    &ScaleKeys<HwmonAddress>::keys,
});

} // namespace

const TransportRow hwmon_transport = {
    .name = "hwmon",
    .a_slot = "a hwmon slot",
    // A chip has a few sensors.
    .max_channels = 32,
    .keys = hwmon_key_lists,
    .blank_address = blank_hwmon_address,
    .settle = settle_hwmon_slot,
    .where = hwmon_where,
    .read = read_hwmon,
    .describe = hwmon_description,
    .source_view = &hwmon_input_view,
};

} // namespace pacsdk
