// A 32-bit float that no analog input gives, which a wrong word order or register usually
// makes, though the value passes every check of the library.
#include "common/number_text.h"
#include "modbus/modbus_address.h"
#include "modbus/modbus_views.h"

#include <cmath>

namespace pacsdk
{

namespace
{

// No sensor's reading, in any unit an input is scaled to, is as small or as large: a float of
// swapped words is, almost always.
constexpr float smallest_plausible = 1e-9f;
constexpr float largest_plausible = 1e15f;

} // namespace

bool is_implausible_float(float value)
{
    const float magnitude = std::fabs(value);
    return !std::isfinite(value) || (magnitude != 0.0f && magnitude < smallest_plausible) ||
           magnitude > largest_plausible;
}

std::string float_doubt(const Module& module, int, float value)
{
    const auto& address = address_in<ModbusAddress>(module.address);
    if (is_raw(address.format) || !is_implausible_float(value))
        return "";
    return float_text(value) + " is no value an analog input gives; the word order (format = \"" +
           std::string(value_format_name(address.format)) +
           "\") or first_register may be wrong: see pacsdk read " + std::to_string(module.slot) +
           " --raw";
}

} // namespace pacsdk
