// Reads a module through libiio: an ADC of the controller's own board through sysfs, or of
// another board through its iiod. Over the network each channel is one request for all its
// attributes; through sysfs only the attributes of the channel's value are read.
#include "backplane/slot_keys.h"
#include "common/invariant.h"
#include "common/read_failure.h"
#include "iio/iio_channel_value.h"
#include "iio/iio_contexts.h"
#include "iio/iio_settings.h"
#include "iio/iio_views.h"
#include "iio/libiio_calls.h"
#include "transport/transports.h"

namespace pacsdk
{

namespace
{

// A value of the channel: over the network its requests are due by the read's deadline.
Result<float> read_channel(iio_device* device, const IioAddress& address, std::size_t channel,
                           const Deadline& deadline, IioChannelSource* source)
{
    PACSDK_INVARIANT(channel < address.channel_ids.size());
    const std::string& id = address.channel_ids[channel];
    iio_channel* found = iio_device_find_channel(device, id.c_str(), false);
    if (found == nullptr)
        return failed(FailureKind::not_found, "no input channel " + id + " on the device");
    const bool local = address.context == "local:";
    const AttributeReads reads =
        local ? AttributeReads::each_needed_alone : AttributeReads::all_in_one_request;
    const Result<double> read =
        iio_channel_value(found, reads, local ? nullptr : &deadline, source);
    if (!read)
        return tl::unexpected(read.error());
    return scaled_float(*read, address.scaling);
}

Result<iio_device*> device_in(IioContext& kept, const IioAddress& address)
{
    iio_device* device = iio_context_find_device(kept.context, address.device.c_str());
    if (device == nullptr)
        return failed(FailureKind::not_found, "no device " + address.device + " in the context");
    // A kept context must not read another device that took this one's number, nor miss an
    // attribute that came since: then a fresh context is made.
    if (kept.folders && !kept.folders->unchanged(iio_device_get_id(device)))
        return failed(FailureKind::not_found,
                      "the device " + address.device + " changed since its context was made");
    return device;
}

// Reads the channels in turn; `stopped` is the one it stopped at, for the failure line.
Result<> read_channels(IioContext& kept, const IioAddress& address, int first, int count,
                       const Deadline& deadline, float* values, std::vector<ChannelSource>* sources,
                       std::size_t& stopped)
{
    const Result<iio_device*> device = device_in(kept, address);
    if (!device)
        return tl::unexpected(device.error());
    const bool network = address.context.rfind("ip:", 0) == 0;
    for (int channel = first; channel < first + count; ++channel) {
        stopped = static_cast<std::size_t>(channel);
        if (network) {
            if (Result<> waits = wait_at_most_what_is_left(kept, deadline); !waits)
                return waits;
        }
        const auto index = static_cast<std::size_t>(channel - first);
        IioChannelSource* source =
            sources != nullptr ? &(*sources)[index].emplace<IioChannelSource>() : nullptr;
        const Result<float> value = read_channel(*device, address, stopped, deadline, source);
        if (!value)
            return tl::unexpected(value.error());
        values[index] = *value;
    }
    return {};
}

bool read_iio(KeptConnections* kept, const Backplane& backplane, const Module& module, int first,
              int count, float* values, std::vector<ChannelSource>* sources)
{
    const auto& address = address_in<IioAddress>(module.address);
    PACSDK_INVARIANT(first >= 0 && count >= 1 && first + count <= module.channels);
    const Deadline deadline(std::chrono::milliseconds(address.timeout_ms));
    std::size_t stopped = static_cast<std::size_t>(first);
    const auto reading = [&](IioContext& kept) {
        return read_channels(kept, address, first, count, deadline, values, sources, stopped);
    };
    const Result<> read =
        read_in_context(static_cast<IioContexts&>(*kept), address.context, deadline, reading);
    if (read)
        return true;
    report_read_failure(module.slot,
                        module.transport->where(backplane, module) + " " +
                            address.channel_ids[stopped],
                        read.error().text);
    return false;
}

std::string iio_where(const Backplane&, const Module& module)
{
    const auto& address = address_in<IioAddress>(module.address);
    return "iio " + address.context + " " + address.device;
}

ModuleAddress blank_iio_address(const TransportRow& row)
{
    IioAddress address;
    address.timeout_ms = row.default_timeout_ms;
    return address;
}

const auto iio_key_lists = std::to_array<const KeyList*>({
    &iio_keys,
    &ScaleKeys<IioAddress>::keys,
    &TimeoutKeys<IioAddress>::keys,
});

} // namespace

const TransportRow iio_transport = {
    .name = "iio",
    .a_slot = "an iio slot",
    .library = libiio,
    .max_channels = max_channels,
    .default_timeout_ms = 500,
    .keys = iio_key_lists,
    .blank_address = blank_iio_address,
    .settle = settle_iio_slot,
    .where = iio_where,
    .read = read_iio,
    .new_kept = []() -> std::unique_ptr<KeptConnections> {
        return std::make_unique<IioContexts>();
    },
    .describe = iio_description,
    .source_view = &iio_attribute_view,
};

} // namespace pacsdk
