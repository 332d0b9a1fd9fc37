// The backplane file: TOML with one [slot.N] table for each slot that holds a module.
#pragma once

#include "backplane.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pacsdk
{

// Reading stops at the first fault and the whole file is refused, so nothing half-configured
// is ever used.
struct ConfigFault {
    uint32_t line = 0;
    std::string key;
    std::string what;
};

// Each throws ConfigFault; `file` names the file in the fault.
Backplane parse_backplane_text(std::string_view text, const std::string& file);
Backplane read_backplane_file(const std::string& file);

} // namespace pacsdk
