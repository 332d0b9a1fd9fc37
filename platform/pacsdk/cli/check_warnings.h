// Likely mistakes that the backplane file's format allows: worth a line, not a refusal.
#pragma once

#include "backplane/backplane.h"

#include <string>
#include <vector>

namespace pacsdk::tool
{

// "slot.0.first_register: 30001 is ..."; one line for each mistake, slot by slot.
std::vector<std::string> backplane_warnings(const Backplane& backplane);

} // namespace pacsdk::tool
