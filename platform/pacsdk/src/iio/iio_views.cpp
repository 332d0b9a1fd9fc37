/*
 * Puts into words, CSV and JSON what a value was worked out from, and describes a module in one
 * line. The three formatters share one shape: the channel's attributes come from the held source,
 * the scale and offset of the slot from the module's address. iio_attribute_view hands them out
 * together as one table of functions.
 */
#include "iio/iio_views.h"
#include "common/number_text.h"
#include "iio/iio_address.h"
#include "iio/iio_channel_value.h"
#include "transport/transport_row.h"

namespace pacsdk
{

namespace
{

const Scaling& slot_scaling(const Module& module)
{
    return address_in<IioAddress>(module.address).scaling;
}

const IioChannelSource& attributes_of(const ChannelSource& source)
{
    return address_in<IioChannelSource>(source);
}

// " (raw 1000, offset 0, scale 0.125; slot scale 0.001, offset 0)" or " (input 42.5; ...)".
std::string attributes_in_words(const Module& module, int, const ChannelSource& held)
{
    const IioChannelSource& source = attributes_of(held);
    // Tests whether input is there, not its value, so an input of 0 is still shown as input and
    // raw, offset and scale are left out.
    const std::string kernel = source.input ? "input " + double_text(*source.input)
                                            : "raw " + optional_text(source.raw) + ", offset " +
                                                  optional_text(source.offset) + ", scale " +
                                                  optional_text(source.scale);
    return " (" + kernel + "; slot scale " + double_text(slot_scaling(module).scale) + ", offset " +
           double_text(slot_scaling(module).offset) + ")";
}

std::string attribute_fields(const Module& module, int, const ChannelSource& held)
{
    const IioChannelSource& source = attributes_of(held);
    // All six fields are written whichever attributes the value came from, so that each row keeps
    // the same number of columns; their order must match csv_columns in iio_attribute_view.
    return "," + optional_text(source.input) + "," + optional_text(source.raw) + "," +
           optional_text(source.offset) + "," + optional_text(source.scale) + "," +
           double_text(slot_scaling(module).scale) + "," + double_text(slot_scaling(module).offset);
}

std::string attribute_members(const Module& module, int, const ChannelSource& held)
{
    const IioChannelSource& source = attributes_of(held);
    return json_member("input", source.input) + json_member("raw", source.raw) +
           json_member("offset", source.offset) + json_member("scale", source.scale) +
           json_member("slot_scale", slot_scaling(module).scale) +
           json_member("slot_offset", slot_scaling(module).offset);
}

} // namespace

// The column names start with a comma, as the fields do, because both continue a line already
// begun.
const SourceView iio_attribute_view = {
    .in_words = attributes_in_words,
    .csv_columns = ",input,raw,offset,scale,slot_scale,slot_offset",
    .csv_fields = attribute_fields,
    .json_members = attribute_members,
};

std::string iio_description(const Backplane& backplane, const Module& module)
{
    const auto& address = address_in<IioAddress>(module.address);
    std::string text = module.transport->where(backplane, module) + ", " +
                       std::to_string(module.channels) + " channels";
    // Each id brings its own leading space, so a module without ids leaves no stray separator
    // before the scaling.
    for (const std::string& id : address.channel_ids)
        text += " " + id;
    return text + ", " + scaling_text(address.scaling) + ", timeout " +
           std::to_string(address.timeout_ms) + " ms";
}

} // namespace pacsdk
