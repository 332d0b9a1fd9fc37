// The backplane file: TOML with one [slot.N] table for each slot that holds a module.
#pragma once

#include "backplane/backplane.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The file as a person setting it up wants it checked: every fault of its meaning, the first
// fault of each slot and of each other key in the file's order, or the one syntax fault that
// stops the parse. The slots without a fault are in the backplane. The first fault is the one
// that parse_backplane_text throws.
struct BackplaneReview {
    Backplane backplane;
    std::vector<ConfigFault> faults;
};
BackplaneReview review_backplane_text(std::string_view text, const std::string& file);

// "FILE:LINE: KEY: WHAT", each part printable, as the library's lines name a fault.
std::string fault_text(const std::string& file, const ConfigFault& fault);

} // namespace pacsdk
