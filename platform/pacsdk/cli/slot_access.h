// The module that a command reads, on the backplane as the file now gives it or as the command
// line gives its slot: the same backplane, connections and checks that a read through the
// library's entry points has.
#pragma once

#include "backplane/backplane.h"

#include <tl/expected.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pacsdk::tool
{

struct SlotAccess {
    std::shared_ptr<const Backplane> backplane;
    const Module* module = nullptr;
};

// Where the slot's module comes from.
struct SlotSource {
    // "KEY=VALUE" each, in place of the file's slot; empty for the file's.
    std::vector<std::string> keys;
    // In place of the slot's timeout_ms, for this command.
    std::optional<int> timeout_ms;
};

// The file's backplane as the library now has it, or the exit code of a refused file, which the
// library's line has named as it was loaded.
tl::expected<std::shared_ptr<const Backplane>, int> file_backplane();

// The backplane that the source gives: the file's, or the slot's alone as the keys give it; or
// the exit code once a line has said why not.
tl::expected<std::shared_ptr<const Backplane>, int> given_backplane(int slot,
                                                                    const SlotSource& source);

// The backplane as a read of the command takes it, with its timeout where it has one.
std::shared_ptr<const Backplane> timed_backplane(std::shared_ptr<const Backplane> backplane,
                                                 const SlotSource& source);

// The module, or the exit code once the library's line on standard error has said why: a
// refused file fails like a read; a slot with no module, or keys the file would refuse, are bad
// usage.
tl::expected<SlotAccess, int> access_slot(int slot, const SlotSource& source = {});

// False, once its line on standard error has said why, for a channel the module does not have.
bool is_on_module(const SlotAccess& access, int channel);

// How the module is reached, as the library's lines name it.
std::string where_of(const SlotAccess& access);

} // namespace pacsdk::tool
