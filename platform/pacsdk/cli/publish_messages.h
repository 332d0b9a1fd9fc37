// What pacsdk publish sends for a poll: one message per channel, on
//   PREFIX/CONTROLLER/slotN/CHANNEL
// where CHANNEL is the channel's name from the backplane file, else its number, with a JSON
// payload of the read's UTC time, the value, its unit, and whether the read failed (with the
// library's failure line) or came from the simulator. A topic level never holds /, + or #:
// each becomes _, so that a name cannot reach into another's topics.
#pragma once

#include "poll_rows.h"

#include <string>
#include <vector>

namespace pacsdk::tool
{

struct OutgoingMessage {
    std::string topic;
    std::string payload;
};

// "PREFIX/CONTROLLER".
std::string controller_topic(const std::string& prefix, const std::string& controller);

std::vector<OutgoingMessage> poll_messages(const std::string& prefix, const WatchPlan& plan,
                                           const PollRow& row);

} // namespace pacsdk::tool
