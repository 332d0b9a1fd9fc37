// The SLOT argument of the commands that read a module.
#pragma once

#include "decimal_number.h"
#include "pacsdk/slots.h"

#include <CLI/CLI.hpp>

namespace pacsdk::tool
{

inline void add_slot_argument(CLI::App& command, int& slot)
{
    command.add_option("SLOT", slot, "The slot, 0 to 7")
        ->required()
        ->transform(decimal_in(0, slot_count - 1));
}

} // namespace pacsdk::tool
