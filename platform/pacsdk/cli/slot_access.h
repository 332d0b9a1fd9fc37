// The module that a command reads, on the backplane as the file now gives it: the same
// backplane, connections and checks that a read through the library's entry points has.
#pragma once

#include "backplane/backplane.h"

#include <tl/expected.hpp>

#include <memory>

namespace pacsdk::tool
{

struct SlotAccess {
    std::shared_ptr<const Backplane> backplane;
    const Module* module = nullptr;
};

// The module, or the exit code once the library's line on standard error has said why: a
// refused file fails like a read, a slot with no module is bad usage.
tl::expected<SlotAccess, int> access_slot(int slot);

// False, once its line on standard error has said why, for a channel the module does not have.
bool is_on_module(const SlotAccess& access, int channel);

// How the module is reached, as the library's lines name it.
std::string where_of(const SlotAccess& access);

} // namespace pacsdk::tool
