// The module that a command reads, on the backplane as the file now gives it: the same
// backplane, connections and checks that a read through the library's entry points has.
#pragma once

#include "backplane/backplane.h"

#include <memory>
#include <optional>

namespace pacsdk::tool
{

struct SlotAccess {
    std::shared_ptr<const Backplane> backplane;
    const Module* module = nullptr;
};

// Empty, once the library's line on standard error has said why, when the file is refused or
// the slot holds no module.
std::optional<SlotAccess> access_slot(int slot);

// False, once its line on standard error has said why, for a channel the module does not have.
bool is_on_module(const SlotAccess& access, int channel);

// How the module is reached, as the library's lines name it.
std::string where_of(const SlotAccess& access);

} // namespace pacsdk::tool
