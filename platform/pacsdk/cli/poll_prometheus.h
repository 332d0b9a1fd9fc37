// A poll in the Prometheus text format: a gauge per value, labelled with its controller, slot,
// channel, name and unit and whether it is simulated; for each slot whether its last poll read
// it, why it failed, and when it last did; and whether the poll overran.
#pragma once

#include "poll_rows.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace pacsdk::tool
{

// When each slot of the plan last read, this poll or an earlier one; none before.
using LastSuccesses = std::vector<std::optional<std::chrono::system_clock::time_point>>;

// Every family of the poll, each with its HELP and TYPE lines, then an empty line.
std::string prometheus_text(const WatchPlan& plan, const PollRow& row,
                            const LastSuccesses& last_successes);

} // namespace pacsdk::tool
