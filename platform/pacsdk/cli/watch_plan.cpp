/*
 * Turns a selection of slots into a plan for polling them, and tells how two such plans differ.
 * For each chosen slot, the channels are settled first, then labelled, then checked for a fault,
 * and the outcome goes into lists that share one index. A slot that cannot be read keeps its place
 * and its labels, with a null module and the reason beside it. The module pointers come from the
 * backplane that the plan itself holds, so they must not be used after the plan has let go of it.
 */
#include "watch_plan.h"
#include "channel_labels.h"
#include "module_description.h"

#include "transport/transport_row.h"

namespace pacsdk::tool
{

namespace
{

// A null module gives an empty list, so an empty slot chosen without channels has no columns.
std::vector<int> every_channel(const Module* module)
{
    std::vector<int> channels;
    for (int channel = 0; module != nullptr && channel < module->channels; ++channel)
        channels.push_back(channel);
    return channels;
}

std::string where_of(const Backplane& backplane, const Module& module)
{
    return module.transport->where(backplane, module);
}

// Why the slot's channels cannot be read under the backplane; empty when they can.
std::string fault_of(const Backplane& backplane, int slot, const std::vector<int>& channels)
{
    // Checked first, so that a refused configuration is the reason given for each slot, rather
    // than an empty slot or a missing channel.
    if (!backplane.refusal.empty())
        return backplane.refusal + "; backplane configuration refused, every read fails";
    const Module* module = backplane.module_in(slot);
    if (module == nullptr)
        return "slot " + std::to_string(slot) + ": no module in this slot";
    for (const int channel : channels) {
        // Channels count from 0: on a module of 8, channel 7 passes and 8 is refused. The first
        // one out of range decides the text.
        if (channel >= module->channels)
            return "slot " + std::to_string(slot) + " (" + where_of(backplane, *module) +
                   "): channel " + std::to_string(channel) + " is not on the module, which has " +
                   std::to_string(module->channels) + " channels";
    }
    return "";
}

void add_slot(WatchPlan& plan, const SlotChoice& choice, bool strict)
{
    const Backplane& backplane = *plan.backplane;
    const Module* module = backplane.module_in(choice.slot);
    const std::vector<int> channels =
        choice.channels.empty() ? every_channel(module) : choice.channels;
    WatchedSlot watched{choice.slot, {}, module != nullptr && is_simulated(*module)};
    for (const int channel : channels)
        watched.channels.push_back({channel, channel_name(backplane, choice.slot, channel),
                                    channel_unit(backplane, choice.slot, channel)});
    std::string fault = fault_of(backplane, choice.slot, channels);
    // Strictness counts only when nothing else is wrong, so the flag never hides another fault.
    const bool refused_as_simulated = fault.empty() && strict && watched.simulated;
    if (refused_as_simulated)
        fault = "slot " + std::to_string(choice.slot) +
                " (simulator): its values are simulated, which --strict refuses";
    // One push to each of the four lists per call keeps their indexes in step. The module must be
    // pushed before the fault is moved away, since it depends on the fault being empty.
    plan.refused_as_simulated.push_back(refused_as_simulated);
    plan.modules.push_back(fault.empty() ? module : nullptr);
    plan.faults.push_back(std::move(fault));
    plan.slots.push_back(std::move(watched));
}

// `all`: the slots that hold a module now.
std::vector<SlotChoice> choices_of(const SlotSelection& selection, const Backplane& backplane)
{
    if (!selection.every_slot)
        return selection.slots;
    std::vector<SlotChoice> choices;
    for (int slot = 0; slot < slot_count; ++slot) {
        if (backplane.module_in(slot) != nullptr)
            choices.push_back({slot, {}});
    }
    return choices;
}

std::string description_of(const WatchPlan& plan, const WatchedSlot& slot)
{
    std::string text = slot_description(*plan.backplane, slot.slot);
    for (const WatchedChannel& channel : slot.channels)
        text += ", " + channel.name + (channel.unit.empty() ? "" : " (" + channel.unit + ")");
    return text;
}

bool has_slot(const WatchPlan& plan, int slot)
{
    for (const WatchedSlot& watched : plan.slots) {
        if (watched.slot == slot)
            return true;
    }
    return false;
}

} // namespace

WatchPlan plan_watch(const SlotSelection& selection, std::shared_ptr<const Backplane> backplane,
                     bool strict)
{
    WatchPlan plan{std::move(backplane), "", {}, {}, {}, {}};
    // The parameter has been moved from by now, so the backplane is reached through the plan.
    plan.controller = controller_of(*plan.backplane);
    for (const SlotChoice& choice : choices_of(selection, *plan.backplane))
        add_slot(plan, choice, strict);
    return plan;
}

bool is_readable(const WatchPlan& plan, std::size_t index)
{
    return plan.modules[index] != nullptr;
}

// With slots 0 and 3 before and 0 and 5 after, slot 3 comes first, described under the new
// backplane, then slot 5; slot 0 appears only if its text differs.
std::vector<std::string> changed_slots(const WatchPlan& before, const WatchPlan& after)
{
    std::vector<std::string> lines;
    // A refused file is named by the library's own line as it is read.
    if (!after.backplane->refusal.empty())
        return lines;
    for (const WatchedSlot& gone : before.slots) {
        if (!has_slot(after, gone.slot))
            lines.push_back(slot_description(*after.backplane, gone.slot));
    }
    for (const WatchedSlot& slot : after.slots) {
        std::string now = description_of(after, slot);
        // Any earlier entry may match, so a slot listed twice with different channels is not taken
        // for a change.
        bool same = false;
        for (const WatchedSlot& earlier : before.slots)
            same = same || (earlier.slot == slot.slot && description_of(before, earlier) == now);
        if (!same)
            lines.push_back(std::move(now));
    }
    return lines;
}

} // namespace pacsdk::tool
