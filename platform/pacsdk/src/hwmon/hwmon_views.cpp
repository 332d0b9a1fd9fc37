/*
 * Puts a hwmon reading into words, CSV and JSON, and describes a module in one line. The three
 * formatters take the raw input from the channel's source and the scaling from the module's
 * address, so both must belong to the same module. They are reached through the view table.
 */
#include "hwmon/hwmon_views.h"
#include "common/number_text.h"
#include "hwmon/hwmon_address.h"
#include "transport/transport_row.h"

namespace pacsdk
{

namespace
{

const Scaling& slot_scaling(const Module& module)
{
    return address_in<HwmonAddress>(module.address).scaling;
}

double input_of(const ChannelSource& source)
{
    return address_in<HwmonSource>(source).input;
}

// " (input 45000; slot scale 0.001, offset 0)".
std::string input_in_words(const Module& module, int, const ChannelSource& source)
{
    return " (input " + double_text(input_of(source)) + "; slot scale " +
           double_text(slot_scaling(module).scale) + ", offset " +
           double_text(slot_scaling(module).offset) + ")";
}

std::string input_fields(const Module& module, int, const ChannelSource& source)
{
    // The order must stay that of csv_columns below, and both begin with a comma because they
    // continue a line. An input of 45000 at scale 0.001 gives ",45000,0.001,0".
    return "," + double_text(input_of(source)) + "," + double_text(slot_scaling(module).scale) +
           "," + double_text(slot_scaling(module).offset);
}

std::string input_members(const Module& module, int, const ChannelSource& source)
{
    return json_member("input", input_of(source)) +
           json_member("slot_scale", slot_scaling(module).scale) +
           json_member("slot_offset", slot_scaling(module).offset);
}

} // namespace

const SourceView hwmon_input_view = {
    .in_words = input_in_words,
    .csv_columns = ",input,slot_scale,slot_offset",
    .csv_fields = input_fields,
    .json_members = input_members,
};

std::string hwmon_description(const Backplane& backplane, const Module& module)
{
    const auto& address = address_in<HwmonAddress>(module.address);
    std::string text = module.transport->where(backplane, module) + ", " +
                       std::to_string(module.channels) + " channels";
    // Sensors stand in channel order, so the first one named is channel 0.
    for (const std::string& sensor : address.sensors)
        text += " " + sensor;
    return text + ", " + scaling_text(address.scaling);
}

} // namespace pacsdk
