/*
 * Builds the topic and JSON payload of each message a poll sends. poll_messages walks the plan's
 * slots and channels, makes the topic from the prefix, controller, slot and channel name, and has
 * payload write the matching reading. The plan and the row must belong to the same poll, since
 * readings are matched to slots, and values to channels, by position.
 */
#include "publish_messages.h"
#include "utc_time.h"

#include "common/number_text.h"

#include <algorithm>

namespace pacsdk::tool
{

namespace
{

// Makes one level out of any text: "inlet/a+b" becomes "inlet_a_b".
std::string topic_level(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '/' || c == '+' || c == '#'; }, '_');
    return text;
}

// {"time":...,"slot":0,"channel":1,"name":"inlet","unit":"bar","value":1.5,"failed":false,
// "simulated":false}; a failed read's value is null and its line follows "failed":true.
std::string payload(const std::string& time, const WatchedSlot& slot, std::size_t column,
                    const SlotReading& reading)
{
    const WatchedChannel& channel = slot.channels[column];
    std::string text = "{\"time\":\"" + time + "\",\"slot\":" + std::to_string(slot.slot) +
                       ",\"channel\":" + std::to_string(channel.channel) +
                       ",\"name\":" + json_string(channel.name) +
                       ",\"unit\":" + json_string(channel.unit) + ",\"value\":";
    // Tested before values is indexed, as a failed read has no value for any column.
    if (reading.values.empty()) {
        text += "null,\"failed\":true,\"failure\":" + json_string(reading.failure);
    } else {
        const float value = reading.values[column];
        text += json_number(value, float_text(value)) + ",\"failed\":false";
    }
    return text + ",\"simulated\":" + (slot.simulated ? "true}" : "false}");
}

} // namespace

std::string controller_topic(const std::string& prefix, const std::string& controller)
{
    // The prefix is joined unchanged, since its slashes are meant as levels; only the controller
    // must stay a single one.
    return prefix + "/" + topic_level(controller);
}

std::vector<OutgoingMessage> poll_messages(const std::string& prefix, const WatchPlan& plan,
                                           const PollRow& row)
{
    // All messages of a poll carry this one time, which ties them together for a subscriber.
    const std::string time = utc_text(row.time);
    const std::string controller = controller_topic(prefix, plan.controller);
    std::vector<OutgoingMessage> messages;
    for (std::size_t index = 0; index < plan.slots.size(); ++index) {
        const WatchedSlot& slot = plan.slots[index];
        const std::string slot_topic = controller + "/slot" + std::to_string(slot.slot) + "/";
        // A failed slot is not skipped: each of its channels gets a message with a null value, so
        // a subscriber sees the failure on every topic.
        for (std::size_t column = 0; column < slot.channels.size(); ++column)
            messages.push_back({slot_topic + topic_level(slot.channels[column].name),
                                payload(time, slot, column, row.slots[index])});
    }
    return messages;
}

} // namespace pacsdk::tool
