#include "implausible_floats.h"
#include "common/number_text.h"
#include "modbus/modbus_address.h"

#include <cmath>
#include <cstdio>

namespace pacsdk::tool
{

namespace
{

// No sensor's reading, in any unit an input is scaled to, is as small or as large: a float of
// swapped words is, almost always.
constexpr float smallest_plausible = 1e-9f;
constexpr float largest_plausible = 1e15f;

const ModbusAddress* float_address(const Module& module)
{
    const auto* address = std::any_cast<ModbusAddress>(&module.address);
    return address != nullptr && !is_raw(address->format) ? address : nullptr;
}

void say_implausible(const Module& module, const ModbusAddress& address, int channel, float value)
{
    std::fprintf(stderr,
                 "pacsdk: slot %d channel %d: %s is no value an analog input gives; the word "
                 "order (format = \"%s\") or first_register may be wrong: see pacsdk read %d "
                 "--raw\n",
                 module.slot, channel, float_text(value).c_str(),
                 std::string(value_format_name(address.format)).c_str(), module.slot);
}

} // namespace

bool is_implausible_float(float value)
{
    const float magnitude = std::fabs(value);
    return !std::isfinite(value) || (magnitude != 0.0f && magnitude < smallest_plausible) ||
           magnitude > largest_plausible;
}

void ImplausibleFloatWarning::look_at(const Module& module, int channel, float value)
{
    const ModbusAddress* address = float_address(module);
    if (m_said || address == nullptr || !is_implausible_float(value))
        return;
    say_implausible(module, *address, channel, value);
    m_said = true;
}

} // namespace pacsdk::tool
