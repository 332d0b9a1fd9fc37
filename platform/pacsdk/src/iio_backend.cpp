// Reads a module through libiio: an ADC of the controller's own board through sysfs, or of
// another board through its iiod. Each channel is one request for all its attributes.
#include "backend.h"
#include "iio_channel_value.h"
#include "iio_contexts.h"
#include "module_where.h"
#include "port.h"
#include "read_failure.h"

#include <cmath>
#include <limits>

namespace pacsdk
{

namespace
{

// The channel a read stopped at and why, for its failure line.
struct Stop {
    std::size_t channel = 0;
    std::string why;
};

bool read_channel(iio_device* device, const IioAddress& address, std::size_t channel, float* value,
                  std::string& why)
{
    const std::string& id = address.channel_ids[channel];
    iio_channel* found = iio_device_find_channel(device, id.c_str(), false);
    if (found == nullptr) {
        why = "no input channel " + id + " on the device";
        return false;
    }
    const std::optional<double> read = iio_channel_value(found, why);
    if (!read)
        return false;
    const double scaled = *read * address.scaling.scale + address.scaling.offset;
    // Only a value that a float holds may become one; the attributes are finite numbers, so a
    // value that is not went beyond a double on the way.
    if (!std::isfinite(scaled) || std::abs(scaled) > std::numeric_limits<float>::max()) {
        why = "the value " + std::to_string(scaled) + " is beyond the float range";
        return false;
    }
    *value = static_cast<float>(scaled);
    return true;
}

bool read_channels(iio_context* context, const IioAddress& address, int first, int count,
                   const Deadline& deadline, float* values, Stop& stop)
{
    iio_device* device = iio_context_find_device(context, address.device.c_str());
    if (device == nullptr) {
        stop.why = "no device " + address.device + " in the context";
        return false;
    }
    for (int channel = first; channel < first + count; ++channel) {
        stop.channel = static_cast<std::size_t>(channel);
        // Each answer waits at most the timeout; together they must not take longer either.
        if (channel > first && deadline.passed()) {
            stop.why = deadline.expired_while("reading the module's channels");
            return false;
        }
        const auto asked = Deadline::Clock::now();
        if (!read_channel(device, address, stop.channel, &values[channel - first], stop.why)) {
            // libiio tells an answer that iiod did not give within the context's timeout, which
            // is the slot's, as a broken pipe: a request that waited that long timed out.
            if (address.context.rfind("ip:", 0) == 0 &&
                Deadline::Clock::now() - asked >= deadline.budget())
                stop.why = deadline.expired_while("waiting for the answer");
            return false;
        }
    }
    return true;
}

bool read_iio(Port& port, const Module& module, int first, int count, float* values)
{
    const IioAddress& address = module.iio;
    const Deadline deadline(std::chrono::milliseconds(address.timeout_ms));
    Stop stop{static_cast<std::size_t>(first), {}};
    const auto reading = [&](iio_context* context, std::string& why) {
        const bool read = read_channels(context, address, first, count, deadline, values, stop);
        why = stop.why;
        return read;
    };
    std::string why;
    if (iio_contexts().read(address.context, deadline, reading, why))
        return true;
    report_read_failure(
        module.slot,
        module_where(port.backplane(), module) + " " + address.channel_ids[stop.channel], why);
    return false;
}

} // namespace

const Backend iio_backend = {read_iio};

} // namespace pacsdk
