/*
 * Reads the slots of a plan side by side and gathers the readings into one row in the plan's
 * order. A slot that fails gives its failure in place of values and leaves the others' readings as
 * they are. The check for a first plan runs before any poll and turns what it finds into an exit
 * code.
 */
#include "plan_poll.h"
#include "exit_codes.h"

#include "api/module_read.h"
#include "common/read_failure.h"

#include <cstdio>
#include <future>

namespace pacsdk::tool
{

namespace
{

SlotReading read_slot(const WatchPlan& plan, std::size_t index)
{
    if (!is_readable(plan, index))
        return {{}, plan.faults[index]};
    const Module& module = *plan.modules[index];
    std::vector<float> values(static_cast<std::size_t>(module.channels));
    if (!read_module(*plan.backplane, module, 0, module.channels, values.data()))
        return {{}, last_read_failure()};
    SlotReading reading;
    // The module is read whole from channel 0, then the watched channels are picked in the plan's
    // order: channels 3 and 1 give values[3], then values[1].
    for (const WatchedChannel& channel : plan.slots[index].channels)
        reading.values.push_back(values[static_cast<std::size_t>(channel.channel)]);
    return reading;
}

} // namespace

PollRow poll_plan(const WatchPlan& plan)
{
    PollRow row{std::chrono::system_clock::now(), {}, false};
    std::vector<std::future<SlotReading>> readings;
    // Starts from slot 1, since slot 0 is read on the calling thread; a plan of one slot starts no
    // thread. The plan goes by reference and has to outlive the reads, which the get() calls below
    // wait for.
    for (std::size_t index = 1; index < plan.slots.size(); ++index)
        readings.push_back(std::async(std::launch::async, read_slot, std::cref(plan), index));
    if (!plan.slots.empty())
        row.slots.push_back(read_slot(plan, 0));
    for (std::future<SlotReading>& reading : readings)
        row.slots.push_back(reading.get());
    return row;
}

int plan_start_fault(const WatchPlan& plan)
{
    if (!plan.backplane->refusal.empty())
        return exit_failure;
    if (plan.slots.empty()) {
        std::fputs("pacsdk: no slot holds a module\n", stderr);
        return exit_usage;
    }
    // Only the first fault in the plan's order is told, and it alone picks the exit code.
    for (std::size_t index = 0; index < plan.faults.size(); ++index) {
        if (!plan.faults[index].empty()) {
            std::fprintf(stderr, "pacsdk: %s\n", plan.faults[index].c_str());
            return plan.refused_as_simulated[index] ? exit_failure : exit_usage;
        }
    }
    return exit_success;
}

} // namespace pacsdk::tool
