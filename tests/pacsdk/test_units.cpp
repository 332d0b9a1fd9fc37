/*
 * Turns one TestUnit into the texts both sides of a test need: an argument for the test server and
 * a slot section for a backplane file. It also works out the floats a read must return. Numbers in
 * both texts go through the same formatting, so neither side sees a rounded value.
 */
#include "test_units.h"

#include <cstdio>
#include <set>
#include <stdexcept>
#include <utility>

namespace
{

// Seventeen significant digits bring a double back exactly when parsed: 0.1 becomes
// 0.10000000000000001. The longest such text has 24 characters, so it fits the array.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// UNIT[.holding]=FORMAT@ADDRESS:VALUE,... or UNIT=FAULT.
std::string server_argument(const TestUnit& unit)
{
    std::string argument = std::to_string(unit.unit);
    if (!unit.fault.empty())
        return argument + "=" + unit.fault;
    if (unit.registers == RegisterKind::holding)
        argument += ".holding";
    argument += "=" + unit.format + "@" + std::to_string(unit.first_register) + ":";
    for (double value : unit.values)
        argument += number(value) + ",";
    // Drops the comma after the last value, so a unit without a fault needs at least one value.
    argument.pop_back();
    return argument;
}

} // namespace

int TestUnit::channels() const
{
    return fault.empty() ? static_cast<int>(values.size()) : fault_channels;
}

std::vector<float> TestUnit::expected() const
{
    // Scaling stays in double until the final cast: 16777217 with scale 1 and offset -16777216
    // gives 1, while a float would already have lost the odd unit and given 0.
    const Scaling applied = scaling.value_or(Scaling{1.0, 0.0});
    std::vector<float> result;
    result.reserve(values.size());
    for (double value : values)
        result.push_back(static_cast<float>(value * applied.scale + applied.offset));
    return result;
}

std::string modbus_slot(int slot, const std::string& link, const TestUnit& unit,
                        const std::string& extra)
{
    std::string text = "[slot." + std::to_string(slot) + "]\n" + link +
                       "unit = " + std::to_string(unit.unit) + "\nformat = \"" + unit.format +
                       "\"\nfirst_register = " + std::to_string(unit.first_register) +
                       "\nchannels = " + std::to_string(unit.channels()) + "\n";
    if (unit.registers == RegisterKind::holding)
        text += "registers = \"holding\"\n";
    if (unit.scaling)
        text += "scale = " + number(unit.scaling->scale) +
                "\noffset = " + number(unit.scaling->offset) + "\n";
    return text + extra + "\n";
}

std::vector<std::string> server_arguments()
{
    // The key includes the register kind, so unit 16 may appear once for input and once for
    // holding registers.
    std::set<std::pair<int, RegisterKind>> tables;
    std::vector<std::string> arguments;
    for (const TestUnit* unit : test_units::served) {
        // A unit's table served twice would leave the server with only one of them.
        if (!tables.emplace(unit->unit, unit->registers).second)
            throw std::logic_error("unit " + std::to_string(unit->unit) + " is served twice");
        arguments.push_back(server_argument(*unit));
    }
    return arguments;
}
