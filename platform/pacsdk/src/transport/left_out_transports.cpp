// The rows of the transports that this build of the library leaves out, with the library each
// is read through: every slot that names one is refused, saying so.
#include "transport/transports.h"

namespace pacsdk
{

namespace
{

[[maybe_unused]] std::string built_without_modbus()
{
    return "the library was built without Modbus";
}

[[maybe_unused]] std::string built_without_iio()
{
    return "the library was built without IIO";
}

[[maybe_unused]] std::string built_without_hwmon()
{
    return "the library was built without hwmon";
}

} // namespace

#if !MORVANE_WITH_MODBUS
const TransportRow tcp_transport = {
    .name = "tcp",
    .a_slot = "a tcp slot",
    .why_unavailable = built_without_modbus,
};

const TransportRow rtu_transport = {
    .name = "rtu",
    .a_slot = "a rtu slot",
    .why_unavailable = built_without_modbus,
};
#endif

#if !MORVANE_WITH_IIO
const TransportRow iio_transport = {
    .name = "iio",
    .a_slot = "an iio slot",
    .why_unavailable = built_without_iio,
};
#endif

#if !MORVANE_WITH_HWMON
const TransportRow hwmon_transport = {
    .name = "hwmon",
    .a_slot = "a hwmon slot",
    .why_unavailable = built_without_hwmon,
};
#endif

} // namespace pacsdk
