/*
 * Fills the HwmonAddress of a slot's draft from its settings. Each row of the key table checks one
 * setting by itself and stores it; settling then compares the sensors with the module's channel
 * count, so it must run after the rows. A setting that fails a check is refused, which leaves the
 * function at once.
 */
#include "hwmon/hwmon_settings.h"
#include "hwmon/hwmon_chips.h"

#include <array>

namespace pacsdk
{

namespace
{

// A chip's name is a short word; a device's path is one of sysfs.
constexpr std::size_t max_chip_length = 64;
constexpr std::size_t max_device_length = 4096;

HwmonAddress& address_of(SlotDraft& draft)
{
    return address_in<HwmonAddress>(draft.module.address);
}

std::string device_path(const Setting& setting)
{
    std::string device = text_of(setting, max_device_length);
    // Only the start is checked here. hwmon_chip compares the whole text with the resolved path of
    // each chip's device, so a path that goes through a link passes here but matches no chip.
    if (device.rfind("/sys/", 0) != 0)
        refuse(setting, "must be the chip's device path, such as \"/sys/devices/platform/...\", "
                        "as pacsdk hwmon shows it");
    return device;
}

std::vector<std::string> sensor_names(const Setting& setting)
{
    const toml::array* listed = setting.node.as_array();
    if (listed == nullptr)
        refuse(setting, "must be a list of sensors, such as [\"temp1\", \"in0\"]");
    std::vector<std::string> sensors;
    for (const toml::node& node : *listed) {
        // Each entry becomes a setting under the list's key, so that a refusal concerns that entry
        // and not the whole list.
        const Setting sensor{node, setting.key};
        std::string name = text_of(sensor, max_chip_length);
        if (!is_sensor_name(name))
            refuse(sensor, "\"" + name +
                               "\" is no sensor: temp or in and its number, such as "
                               "\"temp1\" or \"in0\"");
        sensors.push_back(std::move(name));
    }
    return sensors;
}

// Without a device the address keeps its empty string, and the chip is then looked up by name
// alone.
constexpr auto hwmon_key_rows = std::to_array<Key>({
    {"chip", true,
     [](const Setting& s, SlotDraft& d) { address_of(d).chip = text_of(s, max_chip_length); }},
    {"device", false,
     [](const Setting& s, SlotDraft& d) { address_of(d).device = device_path(s); }},
    {"sensors", true,
     [](const Setting& s, SlotDraft& d) { address_of(d).sensors = sensor_names(s); }},
});

} // namespace

const KeyList hwmon_keys = hwmon_key_rows;

void settle_hwmon_slot(SlotDraft& draft, TransportState&)
{
    const std::size_t sensors = address_of(draft).sensors.size();
    // Reading uses the channel number as index into the sensors and checks it only against the
    // channel count, so the two must be equal: 3 sensors for 2 channels are refused.
    if (sensors != static_cast<std::size_t>(draft.module.channels))
        refuse(draft.setting("sensors"), std::to_string(sensors) + " sensors for " +
                                             std::to_string(draft.module.channels) +
                                             " channels; one sensor per channel");
}

} // namespace pacsdk
