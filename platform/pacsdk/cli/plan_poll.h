// One poll of a plan's slots, as watch and the trend make it, and the faults of a first plan
// that end a command before it polls at all.
#pragma once

#include "poll_rows.h"
#include "watch_plan.h"

namespace pacsdk::tool
{

// Each slot on a thread of its own, so that a slot that waits for its timeout holds up no other
// link; slots on one link take turns on it.
PollRow poll_plan(const WatchPlan& plan);

// 0 when the plan can be polled; else the exit code, once a line has said why: a refused file,
// no slot with a module, a slot or channel the backplane lacks, simulated values refused.
int plan_start_fault(const WatchPlan& plan);

} // namespace pacsdk::tool
