#include "slot_access.h"
#include "api/module_read.h"
#include "common/read_failure.h"
#include "exit_codes.h"
#include "transport/transport_row.h"

namespace pacsdk::tool
{

tl::expected<SlotAccess, int> access_slot(int slot)
{
    SlotAccess access{backplane_for_reads(), nullptr};
    // A refused file has been named by the library's own line as it was loaded.
    if (!access.backplane->refusal.empty())
        return tl::unexpected(exit_failure);
    access.module = access.backplane->module_in(slot);
    if (access.module == nullptr) {
        report_read_failure(slot, "", "no module in this slot");
        return tl::unexpected(exit_usage);
    }
    return access;
}

bool is_on_module(const SlotAccess& access, int channel)
{
    if (channel < access.module->channels)
        return true;
    report_read_failure(access.module->slot, where_of(access),
                        "channel " + std::to_string(channel) + " is not on the module, which has " +
                            std::to_string(access.module->channels) + " channels");
    return false;
}

std::string where_of(const SlotAccess& access)
{
    return access.module->transport->where(*access.backplane, *access.module);
}

} // namespace pacsdk::tool
