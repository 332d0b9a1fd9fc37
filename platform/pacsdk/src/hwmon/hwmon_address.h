// How a module of the controller's own hwmon sensors is addressed: the chip by the name it
// gives (and its device where two chips give one name), and the sensor behind each channel.
#pragma once

#include "common/scaling.h"

#include <string>
#include <vector>

namespace pacsdk
{

struct HwmonAddress {
    // The chip's `name` file, such as "lm75"; never its hwmonN number, which the kernel hands
    // out anew at each boot and each load of a driver.
    std::string chip;
    // The real path of the chip's device, such as "/sys/devices/platform/soc/i2c-1/1-0048";
    // empty when the chip's name alone finds it.
    std::string device;
    // One sensor per channel number, channel 0 first: "temp1", "in0".
    std::vector<std::string> sensors;
    // Sensors give millidegrees Celsius and millivolts; the default turns them into degrees
    // and volts: value = input × scale + offset.
    Scaling scaling{0.001, 0.0};
};

} // namespace pacsdk
