// The value of one IIO channel as the kernel's IIO ABI defines it: the processed `input`
// attribute where the channel has one, else (raw + offset) × scale, offset 0 and scale 1 where
// the channel has none.
#pragma once

#include "common/deadline.h"
#include "common/failure.h"
#include <iio.h>

#include <optional>

namespace pacsdk
{

// Over the network one request for all of a channel's attributes is one exchange with iiod;
// through sysfs each attribute is a file of its own, so only those the value is made of are
// read.
enum class AttributeReads { all_in_one_request, each_needed_alone };

// The attributes a value was worked out from: input where the channel has it, else raw,
// offset and scale.
struct IioChannelSource {
    std::optional<double> input, raw, offset, scale;
};

// Fails when an attribute that the value needs cannot be read or is not a number; over the
// network, a request that fails once the deadline (when not null) has passed timed out. The
// attributes the value was worked out from go into source when it is not null.
Result<double> iio_channel_value(iio_channel* channel, AttributeReads reads,
                                 const Deadline* deadline, IioChannelSource* source = nullptr);

} // namespace pacsdk
