/*
 * Turns one read of a module into text lines, CSV rows or a single JSON object, from the same
 * readings and labels. The two public functions pick the writer by format, and the CSV and JSON
 * writers serve both good and failed reads, told apart by whether the failure string is empty.
 * Labels come from the backplane and the simulated mark from the module's transport. When readings
 * carry a source, the transport's source view adds its part to each line, row or object.
 */
#include "channel_rows.h"
#include "channel_labels.h"
#include "common/number_text.h"
#include "transport/transport_row.h"

namespace pacsdk::tool
{

namespace
{

// Null for a module that nothing stands behind, such as a simulated one.
const SourceView* view_of(const Module& module)
{
    // The view belongs to the transport's row, so callers must test for null before they use it,
    // even when a reading has a source.
    return module.transport->source_view;
}

std::string name_of(const ReadModule& read, int channel)
{
    return channel_name(read.backplane, read.module.slot, channel);
}

std::string unit_of(const ReadModule& read, int channel)
{
    return channel_unit(read.backplane, read.module.slot, channel);
}

// "channel 0: 1.5", "channel 0 inlet: 1.5 bar", "channel 3: 296.25 (simulated)".
std::string text_line(const ReadModule& read, const ChannelReading& reading)
{
    const std::string name = name_of(read, reading.channel);
    const std::string unit = unit_of(read, reading.channel);
    // The name is left out when it equals the channel's number, which is also its default, so an
    // unnamed channel 3 reads "channel 3: 296.25" and not "channel 3 3: 296.25". The value is
    // dereferenced without a test, so each reading must hold one here.
    std::string text = "channel " + std::to_string(reading.channel) +
                       (name == std::to_string(reading.channel) ? "" : " " + name) + ": " +
                       float_text(*reading.value) + (unit.empty() ? "" : " " + unit);
    if (is_simulated(read.module))
        text += " (simulated)";
    const SourceView* view = view_of(read.module);
    if (reading.source != nullptr && view != nullptr)
        text += view->in_words(read.module, reading.channel, *reading.source);
    return text + "\n";
}

std::string text_lines(const ReadModule& read, const std::vector<ChannelReading>& readings)
{
    std::string text;
    for (const ChannelReading& reading : readings)
        text += text_line(read, reading);
    return text;
}

bool with_sources(const std::vector<ChannelReading>& readings)
{
    // The first reading speaks for them all, so a caller must give sources to every reading or to
    // none.
    return !readings.empty() && readings.front().source != nullptr;
}

// Empty for values read from a module, "simulated" for the simulator's, else the failure.
std::string status_of(const ReadModule& read, const std::string& failure)
{
    // A failure comes before the simulated mark, so a failed read of a simulated module shows its
    // failure.
    if (!failure.empty())
        return failure;
    return is_simulated(read.module) ? "simulated" : "";
}

std::string csv_lines(const ReadModule& read, const std::vector<ChannelReading>& readings,
                      const std::string& failure)
{
    // The view is fixed once for the whole table, so the header and each row agree on whether the
    // source columns are there.
    const SourceView* view = with_sources(readings) ? view_of(read.module) : nullptr;
    std::string text = "controller,slot,channel,name,unit,value";
    // No comma is added here or in the rows, so the view's columns and fields must each bring
    // their own leading one.
    if (view != nullptr)
        text += view->csv_columns;
    text += ",status\n";
    const std::string controller =
        csv_field(controller_of(read.backplane)) + "," + std::to_string(read.module.slot) + ",";
    for (const ChannelReading& reading : readings) {
        // A reading without a value leaves its field empty but keeps the comma before it, so a
        // failed row has the same columns as a good one.
        text += controller + std::to_string(reading.channel) + "," +
                csv_field(name_of(read, reading.channel)) + "," +
                csv_field(unit_of(read, reading.channel)) + "," +
                (reading.value ? float_text(*reading.value) : "");
        // The source is dereferenced for each row on the strength of the first reading's alone.
        if (view != nullptr)
            text += view->csv_fields(read.module, reading.channel, *reading.source);
        text += "," + csv_field(status_of(read, failure)) + "\n";
    }
    return text;
}

std::string json_channel(const ReadModule& read, const ChannelReading& reading)
{
    std::string text = "{\"channel\":" + std::to_string(reading.channel) +
                       ",\"name\":" + json_string(name_of(read, reading.channel)) +
                       ",\"unit\":" + json_string(unit_of(read, reading.channel)) +
                       ",\"value\":" + json_number(*reading.value, float_text(*reading.value));
    // The view's members are added before the closing brace and must start with their own comma,
    // since the value has just been written without one after it.
    const SourceView* view = view_of(read.module);
    if (reading.source != nullptr && view != nullptr)
        text += view->json_members(read.module, reading.channel, *reading.source);
    return text + "}";
}

std::string json_line(const ReadModule& read, const std::vector<ChannelReading>& readings,
                      const std::string& failure)
{
    std::string text = "{\"controller\":" + json_string(controller_of(read.backplane)) +
                       ",\"slot\":" + std::to_string(read.module.slot) +
                       ",\"simulated\":" + (is_simulated(read.module) ? "true" : "false");
    // Returning here keeps json_channel away from a failed read's readings, whose values may be
    // absent. The object then has "failure" in place of "channels".
    if (!failure.empty())
        return text + ",\"failure\":" + json_string(failure) + "}\n";
    text += ",\"channels\":[";
    // The first element is known by its address, which works only while the loop takes each
    // reading by reference; a copy would never match and would put a comma before the first
    // object.
    for (const ChannelReading& reading : readings)
        text += (&reading == &readings.front() ? "" : ",") + json_channel(read, reading);
    return text + "]}\n";
}

} // namespace

std::string readings_text(const ReadModule& read, const std::vector<ChannelReading>& readings,
                          OutputFormat format)
{
    if (format == OutputFormat::csv)
        return csv_lines(read, readings, "");
    if (format == OutputFormat::json)
        return json_line(read, readings, "");
    // Every format other than CSV and JSON ends up here as text.
    return text_lines(read, readings);
}

std::string failure_text(const ReadModule& read, const std::vector<ChannelReading>& readings,
                         const std::string& failure, OutputFormat format)
{
    if (format == OutputFormat::csv)
        return csv_lines(read, readings, failure);
    if (format == OutputFormat::json)
        return json_line(read, readings, failure);
    return "";
}

} // namespace pacsdk::tool
