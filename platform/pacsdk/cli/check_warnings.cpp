/*
 * Walks the slots in ascending order and lets the transport of each module found append its own
 * lines to one shared list.
 */
#include "check_warnings.h"
#include "transport/transport_row.h"

namespace pacsdk::tool
{

std::vector<std::string> backplane_warnings(const Backplane& backplane)
{
    std::vector<std::string> warnings;
    for (int slot = 0; slot < slot_count; ++slot) {
        const Module* module = backplane.module_in(slot);
        // Both an empty slot and a transport without a warn hook are passed over.
        if (module != nullptr && module->transport->warn != nullptr)
            module->transport->warn(backplane, *module, warnings);
    }
    return warnings;
}

} // namespace pacsdk::tool
