// The table of transports: the one place that knows which there are. The backplane file, the
// failure lines and the kept connections loop over it.
#pragma once

#include "transport/transport_row.h"

#include <span>
#include <string_view>
#include <vector>

namespace pacsdk
{

extern const TransportRow simulator_transport;
extern const TransportRow tcp_transport;
extern const TransportRow rtu_transport;
extern const TransportRow iio_transport;
extern const TransportRow hwmon_transport;

std::span<const TransportRow* const> transports();

// What a slot's "transport" may be, in the table's order.
const std::vector<std::string_view>& transport_names();

// Null for a name that no row has.
const TransportRow* transport_named(std::string_view name);

} // namespace pacsdk
