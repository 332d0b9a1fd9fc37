/*
 * Holds the table of transport rows and answers lookups over it; a transport left out of the build
 * still has its row here, so its name is found like the others.
 */
#include "transport/transports.h"

#include <algorithm>
#include <array>

namespace pacsdk
{

namespace
{

// One row a line; the array's size follows.
const auto rows = std::to_array<const TransportRow*>({
    &simulator_transport,
    &tcp_transport,
    &rtu_transport,
    &iio_transport,
    &hwmon_transport,
});

} // namespace

std::span<const TransportRow* const> transports()
{
    return rows;
}

// Built once, on the first call; later calls return the same vector.
const std::vector<std::string_view>& transport_names()
{
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        all.reserve(rows.size());
        for (const TransportRow* row : rows)
            all.push_back(row->name);
        return all;
    }();
    return names;
}

// The match is exact: "tcp" finds its row, "TCP" gives null.
const TransportRow* transport_named(std::string_view name)
{
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const TransportRow* row) { return row->name == name; });
    return found != rows.end() ? *found : nullptr;
}

} // namespace pacsdk
