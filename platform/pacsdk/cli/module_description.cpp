/*
 * Looks the slot up in the backplane and lets the module's own transport describe it; a slot
 * without a module gives "empty" before any transport is reached.
 */
#include "module_description.h"
#include "common/printable.h"
#include "transport/transport_row.h"

namespace pacsdk::tool
{

std::string slot_description(const Backplane& backplane, int slot)
{
    const Module* module = backplane.module_in(slot);
    const std::string name = "slot " + std::to_string(slot) + ": ";
    if (module == nullptr)
        return name + "empty";
    return name + printable(module->transport->describe(backplane, *module));
}

} // namespace pacsdk::tool
