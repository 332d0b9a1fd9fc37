// The board's hwmon chips as the kernel lists them under /sys/class/hwmon, each found by its
// name and device rather than by its hwmonN number, and the values of their sensors.
#pragma once

#include "common/failure.h"

#include <string>
#include <vector>

namespace pacsdk
{

struct HwmonChip {
    // "/sys/class/hwmon/hwmon2" and "hwmon2", as the kernel numbered it this time.
    std::string folder;
    std::string number;
    // Its `name` file.
    std::string name;
    // The real path of its device; empty for a chip without one.
    std::string device;
};

// Every chip whose name can be read, in the order of their numbers.
std::vector<HwmonChip> hwmon_chips();

// The one chip of that name, and of that device unless device is empty. Fails when none is,
// and when several are and nothing tells them apart.
Result<HwmonChip> hwmon_chip(const std::string& name, const std::string& device);

// The sensors of a chip that have an input, such as "in0" and "temp1", by kind and number.
std::vector<std::string> chip_sensors(const HwmonChip& chip);

// A sensor's input as the kernel gives it, in millidegrees or millivolts.
Result<double> sensor_input(const HwmonChip& chip, const std::string& sensor);

// Whether the text names a sensor that a slot may read: "temp" or "in" and its number.
bool is_sensor_name(const std::string& text);

} // namespace pacsdk
