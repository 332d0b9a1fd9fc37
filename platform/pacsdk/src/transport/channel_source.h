// What one channel's value was made of, so that a wrong word order or register shows at a
// glance: of a type its transport's folder makes (Modbus: the registers as the wire carried
// them; IIO: the attributes it was worked out from), and how the tool shows it.
#pragma once

#include <any>
#include <string>
#include <string_view>

namespace pacsdk
{

struct Module;

using ChannelSource = std::any;

// How `pacsdk read --raw` writes a channel's source after its value.
struct SourceView {
    // As words after the value: " (registers 0: 3fc0, 1: 0000)".
    std::string (*in_words)(const Module& module, int channel, const ChannelSource& source);
    // The CSV header's columns after "channel,value", each after a comma.
    std::string_view csv_columns;
    // Its fields in those columns, each after a comma.
    std::string (*csv_fields)(const Module& module, int channel, const ChannelSource& source);
    // Its members of the channel's JSON object, each after a comma.
    std::string (*json_members)(const Module& module, int channel, const ChannelSource& source);
};

} // namespace pacsdk
