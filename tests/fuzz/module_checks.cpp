/*
 * Looks up, by transport name, the predicate that decides whether one parsed module keeps the
 * limits of its transport. The Modbus, IIO and hwmon predicates first cast the module's std::any
 * address to their own type, so an address of another type fails the check instead of throwing.
 * Both Modbus transports share one predicate and differ only in their unit range. The predicates
 * read the module and backplane and change neither.
 */
#include "module_checks.h"
#include "hwmon/hwmon_address.h"
#include "iio/iio_address.h"
#include "modbus/modbus_address.h"
#include "modbus/value_format.h"

#include <cmath>
#include <map>
#include <string>

namespace
{

bool finite(const pacsdk::Scaling& scaling)
{
    return std::isfinite(scaling.scale) && std::isfinite(scaling.offset);
}

// Both ends are allowed, so 1 and 60000 pass while 0 and 60001 fail.
bool bounded(int timeout_ms)
{
    return timeout_ms >= 1 && timeout_ms <= 60000;
}

bool modbus_module(const pacsdk::Module& module, const pacsdk::Backplane& backplane, int lowest,
                   int highest)
{
    // The pointer form of any_cast gives null for an empty or differently typed address.
    const auto* address = std::any_cast<pacsdk::ModbusAddress>(&module.address);
    if (address == nullptr)
        return false;
    // A format that spreads a value over two registers doubles the count: 10 channels then need 20
    // registers.
    const int registers = module.channels * pacsdk::registers_per_channel(address->format);
    // Register addresses end at 65535, so 4 registers starting at 65532 just fit and starting at
    // 65533 do not.
    return address->link < backplane.shared.of<pacsdk::ModbusLinks>().links.size() &&
           address->unit >= lowest && address->unit <= highest &&
           registers <= pacsdk::max_request_registers && address->first_register >= 0 &&
           address->first_register + registers <= 65536 && bounded(address->timeout_ms) &&
           finite(address->scaling) &&
           !pacsdk::raw_value_beyond_float_range(address->format, address->scaling);
}

// Over TCP a unit may be 0 or 255, as gateways and devices addressed by their IP want; a
// serial line's units are 1 to 247.
bool tcp_module(const pacsdk::Module& module, const pacsdk::Backplane& backplane)
{
    return modbus_module(module, backplane, 0, 255);
}

bool rtu_module(const pacsdk::Module& module, const pacsdk::Backplane& backplane)
{
    return modbus_module(module, backplane, 1, 247);
}

bool iio_module(const pacsdk::Module& module, const pacsdk::Backplane&)
{
    const auto* address = std::any_cast<pacsdk::IioAddress>(&module.address);
    if (address == nullptr || address->device.empty() ||
        address->channel_ids.size() != static_cast<std::size_t>(module.channels))
        return false;
    for (const std::string& id : address->channel_ids) {
        if (id.empty())
            return false;
    }
    // Searching backwards from position 0 can match only at the start, which makes it a prefix
    // test.
    return (address->context == "local:" || address->context.rfind("ip:", 0) == 0) &&
           bounded(address->timeout_ms) && finite(address->scaling);
}

bool hwmon_module(const pacsdk::Module& module, const pacsdk::Backplane&)
{
    const auto* address = std::any_cast<pacsdk::HwmonAddress>(&module.address);
    if (address == nullptr || address->chip.empty() ||
        address->sensors.size() != static_cast<std::size_t>(module.channels))
        return false;
    for (const std::string& sensor : address->sensors) {
        // "temp1" passes; "../temp1" fails, as a sensor must not be a path.
        if (sensor.find('/') != std::string::npos || sensor.find('.') != std::string::npos)
            return false;
    }
    return (address->device.empty() || address->device.rfind("/sys/", 0) == 0) &&
           finite(address->scaling);
}

bool simulated_module(const pacsdk::Module& module, const pacsdk::Backplane&)
{
    return !module.address.has_value();
}

// The keys must equal the names in the table of transports, or the lookup gives null.
const std::map<std::string_view, ModuleCheck> checks = {
    {"simulator", simulated_module}, {"tcp", tcp_module}, {"rtu", rtu_module}, {"iio", iio_module},
    {"hwmon", hwmon_module},
};

} // namespace

ModuleCheck module_check(std::string_view transport)
{
    const auto found = checks.find(transport);
    return found != checks.end() ? found->second : nullptr;
}
