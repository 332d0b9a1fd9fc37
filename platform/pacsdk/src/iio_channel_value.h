// The value of one IIO channel as the kernel's IIO ABI defines it: the processed `input`
// attribute where the channel has one, else (raw + offset) × scale, offset 0 and scale 1 where
// the channel has none.
#pragma once

#include <iio.h>

#include <optional>
#include <string>

namespace pacsdk
{

// All of the channel's attributes come in one request; nullopt with the cause in why when one
// that the value needs cannot be read or is not a number.
std::optional<double> iio_channel_value(iio_channel* channel, std::string& why);

} // namespace pacsdk
