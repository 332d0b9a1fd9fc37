/*
 * Turns the channels of one read into text, CSV or JSON. source_kind sorts a module by its
 * transport into registers, attributes or neither, and readings_text takes such a kind and picks
 * the writer by format. The writer lets the kind decide how each reading's source is shown. The
 * CSV columns are settled by the first reading alone, so a list must have a source in every
 * reading or in none.
 */
#include "channel_rows.h"
#include "number_text.h"
#include "transport/transports.h"

#include <optional>

namespace pacsdk::tool
{

namespace
{

std::string optional_text(const std::optional<double>& number)
{
    return number ? double_text(*number) : "";
}

std::string registers_text(const ChannelSource& source, const char* separator)
{
    std::string text;
    // The separator is put in only once there is text before it. JSON passes a closing quote, a
    // comma and an opening quote, so 3fc0 and 0000 become "3fc0","0000" inside the outer quotes
    // that json_source adds.
    for (const uint16_t word : source.registers)
        text += (text.empty() ? "" : separator) + register_text(word);
    return text;
}

// "(registers 3fc0 0000)", "(raw 1000, offset 0, scale 0.125)" or "(input 42.5)".
std::string source_in_words(SourceKind kind, const ChannelSource& source)
{
    if (kind == SourceKind::registers)
        return " (registers " + registers_text(source, " ") + ")";
    if (kind != SourceKind::attributes)
        return "";
    // An input value is shown alone here, even if raw, offset or scale are present too; CSV and
    // JSON write whichever are there.
    if (source.input)
        return " (input " + double_text(*source.input) + ")";
    return " (raw " + optional_text(source.raw) + ", offset " + optional_text(source.offset) +
           ", scale " + optional_text(source.scale) + ")";
}

std::string text_lines(SourceKind kind, const std::vector<ChannelReading>& readings)
{
    std::string text;
    for (const ChannelReading& reading : readings) {
        text += "channel " + std::to_string(reading.channel) + ": " + float_text(reading.value);
        if (reading.source != nullptr)
            text += source_in_words(kind, *reading.source);
        text += "\n";
    }
    return text;
}

bool with_sources(const std::vector<ChannelReading>& readings)
{
    // An empty list counts as having no sources, so its CSV is just the header "channel,value".
    return !readings.empty() && readings.front().source != nullptr;
}

std::string csv_lines(SourceKind kind, const std::vector<ChannelReading>& readings)
{
    const bool sources = with_sources(readings);
    std::string text = "channel,value";
    if (sources && kind == SourceKind::registers)
        text += ",registers";
    if (sources && kind == SourceKind::attributes)
        text += ",input,raw,offset,scale";
    text += "\n";
    for (const ChannelReading& reading : readings) {
        text += std::to_string(reading.channel) + "," + float_text(reading.value);
        if (sources && kind == SourceKind::registers)
            text += "," + registers_text(*reading.source, " ");
        // The order must match the header's input, raw, offset, scale. An absent attribute leaves
        // its field empty so that the columns stay aligned: raw 1000 and scale 0.125 alone give
        // ",,1000,,0.125".
        if (sources && kind == SourceKind::attributes)
            text += "," + optional_text(reading.source->input) + "," +
                    optional_text(reading.source->raw) + "," +
                    optional_text(reading.source->offset) + "," +
                    optional_text(reading.source->scale);
        text += "\n";
    }
    return text;
}

std::string json_attribute(const char* name, const std::optional<double>& number)
{
    // An absent attribute leaves out its key altogether. A present one brings its own leading
    // comma, since it follows "value" in the object.
    if (!number)
        return "";
    return std::string(",\"") + name + "\":" + json_number(*number, double_text(*number));
}

std::string json_source(SourceKind kind, const ChannelSource& source)
{
    if (kind == SourceKind::registers)
        return ",\"registers\":[\"" + registers_text(source, "\",\"") + "\"]";
    if (kind != SourceKind::attributes)
        return "";
    return json_attribute("input", source.input) + json_attribute("raw", source.raw) +
           json_attribute("offset", source.offset) + json_attribute("scale", source.scale);
}

std::string json_line(int slot, SourceKind kind, const std::vector<ChannelReading>& readings)
{
    std::string text = "{\"slot\":" + std::to_string(slot) + ",\"channels\":[";
    for (const ChannelReading& reading : readings) {
        // Comparing addresses finds the first element, so commas stand only between channels. This
        // works because the loop takes references into the list.
        if (&reading != &readings.front())
            text += ",";
        text += "{\"channel\":" + std::to_string(reading.channel) +
                ",\"value\":" + json_number(reading.value, float_text(reading.value));
        // Unlike in CSV, each reading is tested by itself, so objects with and without a source
        // can stand in one list.
        if (reading.source != nullptr)
            text += json_source(kind, *reading.source);
        text += "}";
    }
    return text + "]}\n";
}

} // namespace

SourceKind source_kind(const Module& module)
{
    // Transports are told apart by the address of their object; one that is none of these three
    // gives SourceKind::none.
    if (module.transport == &tcp_transport || module.transport == &rtu_transport)
        return SourceKind::registers;
    return module.transport == &iio_transport ? SourceKind::attributes : SourceKind::none;
}

std::string readings_text(int slot, SourceKind kind, const std::vector<ChannelReading>& readings,
                          OutputFormat format)
{
    if (format == OutputFormat::csv)
        return csv_lines(kind, readings);
    if (format == OutputFormat::json)
        return json_line(slot, kind, readings);
    return text_lines(kind, readings);
}

} // namespace pacsdk::tool
