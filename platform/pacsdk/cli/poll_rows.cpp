/*
 * Writes a poll as one line of CSV or one JSON object, both walking the plan's slots and taking
 * the reading at the same index. The CSV header and rows are built apart, so they must go through
 * slots and channels in the same order: time, controller, each slot's channels and status, then
 * the overrun. A change to one needs the same change to the other.
 */
#include "poll_rows.h"
#include "utc_time.h"

#include "common/number_text.h"

namespace pacsdk::tool
{

namespace
{

// "slot 0 channel 1", then the channel's name where the file gives one and its unit.
std::string column_name(const WatchedSlot& slot, const WatchedChannel& channel)
{
    std::string name =
        "slot " + std::to_string(slot.slot) + " channel " + std::to_string(channel.channel);
    // A name equal to the channel's number counts as none given. Channel 1 named "Level" in "m"
    // gives "slot 0 channel 1 Level (m)"; with the name "1" it gives "slot 0 channel 1 (m)".
    if (channel.name != std::to_string(channel.channel))
        name += " " + channel.name;
    return name + (channel.unit.empty() ? "" : " (" + channel.unit + ")");
}

// Empty for values read from a module, "simulated" for the simulator's, else the failure.
std::string slot_status(const WatchedSlot& slot, const SlotReading& reading)
{
    // Values win over a failure text, so a status is a failure only where the slot has no values.
    if (!reading.values.empty() || reading.failure.empty())
        return slot.simulated ? "simulated" : "";
    return reading.failure;
}

std::string csv_row(const WatchPlan& plan, const PollRow& row)
{
    std::string text = utc_text(row.time) + "," + csv_field(plan.controller);
    for (std::size_t index = 0; index < plan.slots.size(); ++index) {
        const SlotReading& reading = row.slots[index];
        // Runs over the planned channels even when the read failed, so that later columns stay
        // under their headers: a failed slot of two channels writes two empty fields, then its
        // failure.
        for (std::size_t column = 0; column < plan.slots[index].channels.size(); ++column)
            text += "," + (reading.values.empty() ? "" : float_text(reading.values[column]));
        text += "," + csv_field(slot_status(plan.slots[index], reading));
    }
    return text + (row.overran ? ",true\n" : ",false\n");
}

std::string json_values(const WatchedSlot& slot, const SlotReading& reading)
{
    std::string text = ",\"values\":[";
    for (std::size_t column = 0; column < slot.channels.size(); ++column) {
        const WatchedChannel& channel = slot.channels[column];
        // Needs a value for each channel of the slot; json_slot turns a failed reading away before
        // it gets here.
        const float value = reading.values[column];
        text += (column == 0 ? "{\"channel\":" : ",{\"channel\":") +
                std::to_string(channel.channel) + ",\"name\":" + json_string(channel.name) +
                ",\"unit\":" + json_string(channel.unit) +
                ",\"value\":" + json_number(value, float_text(value)) + "}";
    }
    return text + "]";
}

std::string json_slot(const WatchedSlot& slot, const SlotReading& reading)
{
    std::string text = "{\"slot\":" + std::to_string(slot.slot) +
                       ",\"simulated\":" + (slot.simulated ? "true" : "false");
    // A failed slot has a "failure" key and no "values" key, so a reader can tell the two apart by
    // the key alone.
    if (reading.values.empty() && !reading.failure.empty())
        return text + ",\"failure\":" + json_string(reading.failure) + "}";
    return text + json_values(slot, reading) + "}";
}

std::string json_row(const WatchPlan& plan, const PollRow& row)
{
    std::string text = "{\"time\":\"" + utc_text(row.time) +
                       "\",\"controller\":" + json_string(plan.controller) + ",\"slots\":[";
    for (std::size_t index = 0; index < plan.slots.size(); ++index)
        text += (index == 0 ? "" : ",") + json_slot(plan.slots[index], row.slots[index]);
    // The line feed after the closing brace ends the record, and rows have no comma between them,
    // so each line parses alone.
    return text + "],\"overran\":" + (row.overran ? "true" : "false") + "}\n";
}

} // namespace

std::string poll_header(const WatchPlan& plan, OutputFormat format)
{
    if (format != OutputFormat::csv)
        return "";
    // A slot of two channels gives six columns in all: time, controller, the two channels, the
    // slot's status and overran.
    std::string text = "time,controller";
    for (const WatchedSlot& slot : plan.slots) {
        for (const WatchedChannel& channel : slot.channels)
            text += "," + csv_field(column_name(slot, channel));
        text += ",slot " + std::to_string(slot.slot) + " status";
    }
    return text + ",overran\n";
}

std::string poll_row_text(const WatchPlan& plan, const PollRow& row, OutputFormat format)
{
    if (format == OutputFormat::json)
        return json_row(plan, row);
    return csv_row(plan, row);
}

} // namespace pacsdk::tool
