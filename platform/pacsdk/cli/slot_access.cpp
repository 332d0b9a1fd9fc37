#include "slot_access.h"
#include "api/module_read.h"
#include "command_line_slot.h"
#include "common/read_failure.h"
#include "exit_codes.h"
#include "transport/transport_row.h"

namespace pacsdk::tool
{

tl::expected<std::shared_ptr<const Backplane>, int> file_backplane()
{
    std::shared_ptr<const Backplane> backplane = backplane_for_reads();
    if (!backplane->refusal.empty())
        return tl::unexpected(exit_failure);
    return backplane;
}

tl::expected<std::shared_ptr<const Backplane>, int> given_backplane(int slot,
                                                                    const SlotSource& source)
{
    return source.keys.empty() ? file_backplane() : command_line_backplane(slot, source.keys);
}

std::shared_ptr<const Backplane> timed_backplane(std::shared_ptr<const Backplane> backplane,
                                                 const SlotSource& source)
{
    if (!source.timeout_ms)
        return backplane;
    return with_timeout(backplane, *source.timeout_ms);
}

tl::expected<SlotAccess, int> access_slot(int slot, const SlotSource& source)
{
    tl::expected<std::shared_ptr<const Backplane>, int> backplane = given_backplane(slot, source);
    if (!backplane)
        return tl::unexpected(backplane.error());
    SlotAccess access{timed_backplane(std::move(*backplane), source), nullptr};
    access.module = access.backplane->module_in(slot);
    if (access.module == nullptr) {
        report_read_failure(slot, "", "no module in this slot");
        return tl::unexpected(exit_usage);
    }
    return access;
}

bool is_on_module(const SlotAccess& access, int channel)
{
    // With 8 channels, 7 passes and 8 is refused. Only the upper bound is tested, so the caller
    // must rule out negative numbers.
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
