// What each poll of a watch reads: the slots and channels of the selection on the backplane in
// force, each channel with its name and unit, or why a slot cannot be read under it. A plan is
// made again whenever the library has read the file again, so an edit counts from the next poll.
#pragma once

#include "slot_argument.h"

#include "backplane/backplane.h"

#include <memory>
#include <string>
#include <vector>

namespace pacsdk::tool
{

struct WatchedChannel {
    int channel = 0;
    std::string name;
    std::string unit;

    bool operator==(const WatchedChannel&) const = default;
};

// A slot's columns in the rows.
struct WatchedSlot {
    int slot = 0;
    std::vector<WatchedChannel> channels;
    bool simulated = false;

    bool operator==(const WatchedSlot&) const = default;
};

struct WatchPlan {
    std::shared_ptr<const Backplane> backplane;
    std::string controller;
    std::vector<WatchedSlot> slots;
    // One per slot: its module, or null when it cannot be read under this backplane.
    std::vector<const Module*> modules;
    // One per slot: why it cannot be read, as a failed read's line names it; empty when it can.
    std::vector<std::string> faults;
    // One per slot: true when it is only strictness that refuses it.
    std::vector<bool> refused_as_simulated;
};

// With strict, a slot whose values would be simulated is one that cannot be read.
WatchPlan plan_watch(const SlotSelection& selection, std::shared_ptr<const Backplane> backplane,
                     bool strict = false);

// The channels a plan reads of slot `index`: one per column, or none when it cannot be read.
bool is_readable(const WatchPlan& plan, std::size_t index);

// "slot 0: tcp 10.0.0.5:502 unit 2, ...": one line for each slot whose module or labels differ
// between the plans, as check describes a slot.
std::vector<std::string> changed_slots(const WatchPlan& before, const WatchPlan& after);

} // namespace pacsdk::tool
