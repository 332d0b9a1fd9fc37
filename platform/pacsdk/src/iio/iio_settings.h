// The settings that only an IIO slot has: its context URI and the IIO channel of each of its
// channel numbers.
#pragma once

#include "backplane/config_values.h"
#include "backplane/slot_keys.h"
#include "iio/iio_address.h"

#include <string>
#include <string_view>
#include <vector>

namespace pacsdk
{

// The kernel's device names and channel ids are short; a URI is "ip:", a host name of at most
// 253 characters and a port.
inline constexpr std::size_t max_iio_name_length = 255;
inline constexpr std::size_t max_iio_uri_length = 3 + 253 + 6;

// "ip:HOST" or "ip:HOST:PORT". Without a host, libiio would look for an iiod on the network
// for as long as it takes.
bool is_network_uri(std::string_view uri);

// "local:", "ip:HOST" or "ip:HOST:PORT"; any other URI is refused.
std::string iio_context_uri(const Setting& setting);

// A list of non-empty ASCII ids, such as ["voltage0", "voltage1"].
std::vector<std::string> iio_channel_ids(const Setting& setting);

// Gives every channel number its IIO channel: voltage0 to voltageN-1 when the file names none,
// else those named, which must be one per channel.
void settle_iio_channels(IioAddress& address, int channels, bool named, const Setting& channel_ids);

extern const KeyList iio_keys;

// Throws ConfigFault.
void settle_iio_slot(SlotDraft& draft, TransportState& shared);

} // namespace pacsdk
