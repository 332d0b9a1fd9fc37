// pacsdk hwmon: the board's hwmon chips with their temperature and voltage sensors and what
// each reads now, and for each chip a [slot.N] table that reads it as it stands, so that the
// listing as a whole is a backplane file.
#include "command.h"
#include "exit_codes.h"
#include "file_string.h"
#include "numbered_table.h"

#include "common/number_text.h"
#include "common/printable.h"
#include "hwmon/hwmon_address.h"
#include "hwmon/hwmon_chips.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace pacsdk::tool
{

namespace
{

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
}

// One comment line per sensor, its value as a slot of the chip reads it; the sensors that give
// one.
std::vector<std::string> list_sensors(const HwmonChip& chip)
{
    const Scaling scaling = HwmonAddress{}.scaling;
    std::vector<std::string> readable;
    for (const std::string& sensor : chip_sensors(chip)) {
        const Result<double> input = sensor_input(chip, sensor);
        const Result<float> value =
            input.and_then([&](double raw) { return scaled_float(raw, scaling); });
        if (!value) {
            say("#   " + sensor + ": no value: " + printable(value.error().text));
            continue;
        }
        say("#   " + sensor + ": " + float_text(*value) + " (input " + double_text(*input) + ")");
        readable.push_back(sensor);
    }
    return readable;
}

std::size_t chips_named(const std::vector<HwmonChip>& chips, const std::string& name)
{
    return static_cast<std::size_t>(std::count_if(
        chips.begin(), chips.end(), [&](const HwmonChip& chip) { return chip.name == name; }));
}

// The driver's text as the file reads it back; a name beyond ASCII, which the file cannot take,
// shown as its bytes.
std::string table_string(const std::string& text)
{
    return file_string(text).value_or("\"" + printable(text) + "\"");
}

// A shared name needs the chip's device too.
std::string slot_table(int slot, const HwmonChip& chip, bool shared,
                       const std::vector<std::string>& sensors)
{
    std::string listed;
    for (const std::string& sensor : sensors)
        listed += (listed.empty() ? "\"" : ", \"") + sensor + "\"";
    const std::string device = shared ? "device = " + table_string(chip.device) + "\n" : "";
    const std::string table = "transport = \"hwmon\"\nchip = " + table_string(chip.name) + "\n" +
                              device + "channels = " + std::to_string(sensors.size()) +
                              "\nsensors = [" + listed + "]\n";
    return numbered_table(slot, table);
}

std::string chip_line(const HwmonChip& chip)
{
    return "# " + chip.number + " " + printable(chip.name) +
           (chip.device.empty() ? "" : " at " + printable(chip.device));
}

int list_chips(int first_slot)
{
    const std::vector<HwmonChip> chips = hwmon_chips();
    int tables = 0;
    for (const HwmonChip& chip : chips) {
        say(chip_line(chip));
        const std::vector<std::string> sensors = list_sensors(chip);
        const bool shared = chips_named(chips, chip.name) > 1;
        if (sensors.empty())
            continue;
        if (shared && chip.device.empty()) {
            say("#   another chip is named " + printable(chip.name) +
                " and this one has no device to tell them apart: no slot can read it");
            continue;
        }
        say(slot_table(first_slot + tables++, chip, shared, sensors));
    }
    say("# " + std::to_string(tables) + " chips with sensors");
    if (tables > 0)
        say(next_slot_line(first_slot + tables));
    return tables > 0 ? exit_success : exit_failure;
}

} // namespace

Command add_hwmon(CLI::App& tool, const char* name)
{
    auto first_slot = std::make_shared<int>(0);
    CLI::App* hwmon = tool.add_subcommand(
        name, "Lists the board's hwmon chips and their temperature and voltage sensors, each "
              "chip with a [slot.N] table for the backplane file");
    add_first_slot_option(*hwmon, *first_slot);
    return {hwmon, [first_slot] { return list_chips(*first_slot); }};
}

} // namespace pacsdk::tool
