// `pacsdk check --format json`: one object for the whole call, in a shape that stays:
//   {"strict": BOOL, "exit_code": N, "files": [FILE...]}
// where each FILE is
//   {"file": PATH or null, "why": "command line" | "PACSDK_CONFIG" | "system file" | "none",
//    "verdict": "accepted" | "refused" | "unreadable" | "simulated",
//    "controller": NAME or null, "slots": [SLOT...], "faults": [POINT...],
//    "warnings": [POINT...]}
// SLOT is {"slot": N, "module": null} for an empty slot, else {"slot": N, "transport": NAME,
// "description": TEXT, "channels": N, "names": [NAME...], "units": [UNIT...],
// "simulated": BOOL}, with the channels' labels as the tool writes them; POINT is
// {"file": PATH, "line": N or null, "key": KEY or null, "what": TEXT}. Slots are listed only
// for an accepted file and the simulated backplane.
#pragma once

#include "check_report.h"

#include <string>
#include <vector>

namespace pacsdk::tool
{

std::string check_json(const std::vector<CheckedFile>& files, bool strict, int exit_code);

} // namespace pacsdk::tool
