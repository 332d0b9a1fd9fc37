#include "channel_rows.h"
#include "common/number_text.h"
#include "transport/transport_row.h"

namespace pacsdk::tool
{

namespace
{

// Null for a module that nothing stands behind, such as a simulated one.
const SourceView* view_of(const Module& module)
{
    return module.transport->source_view;
}

std::string text_lines(const Module& module, const std::vector<ChannelReading>& readings)
{
    const SourceView* view = view_of(module);
    std::string text;
    for (const ChannelReading& reading : readings) {
        text += "channel " + std::to_string(reading.channel) + ": " + float_text(reading.value);
        if (reading.source != nullptr && view != nullptr)
            text += view->in_words(module, reading.channel, *reading.source);
        text += "\n";
    }
    return text;
}

bool with_sources(const std::vector<ChannelReading>& readings)
{
    return !readings.empty() && readings.front().source != nullptr;
}

std::string csv_lines(const Module& module, const std::vector<ChannelReading>& readings)
{
    const SourceView* view = with_sources(readings) ? view_of(module) : nullptr;
    std::string text = "channel,value";
    if (view != nullptr)
        text += view->csv_columns;
    text += "\n";
    for (const ChannelReading& reading : readings) {
        text += std::to_string(reading.channel) + "," + float_text(reading.value);
        if (view != nullptr)
            text += view->csv_fields(module, reading.channel, *reading.source);
        text += "\n";
    }
    return text;
}

std::string json_line(const Module& module, const std::vector<ChannelReading>& readings)
{
    const SourceView* view = view_of(module);
    std::string text = "{\"slot\":" + std::to_string(module.slot) + ",\"channels\":[";
    for (const ChannelReading& reading : readings) {
        if (&reading != &readings.front())
            text += ",";
        text += "{\"channel\":" + std::to_string(reading.channel) +
                ",\"value\":" + json_number(reading.value, float_text(reading.value));
        if (reading.source != nullptr && view != nullptr)
            text += view->json_members(module, reading.channel, *reading.source);
        text += "}";
    }
    return text + "]}\n";
}

} // namespace

std::string readings_text(const Module& module, const std::vector<ChannelReading>& readings,
                          OutputFormat format)
{
    if (format == OutputFormat::csv)
        return csv_lines(module, readings);
    if (format == OutputFormat::json)
        return json_line(module, readings);
    return text_lines(module, readings);
}

} // namespace pacsdk::tool
