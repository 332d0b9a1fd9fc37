// The likely mistakes that a Modbus slot's keys allow: worth a line of `pacsdk check`, not a
// refusal.
#include "common/printable.h"
#include "modbus/adapter_latency.h"
#include "modbus/frame_gap.h"
#include "modbus/gateway_names.h"
#include "modbus/modbus_address.h"
#include "modbus/modbus_views.h"
#include "transport/transport_row.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace pacsdk
{

namespace
{

// The slot must hold a Modbus address. A caller that looks at another slot gets it from
// modbus_module, which checks that first.
const ModbusAddress& modbus_of(const Module& module)
{
    return address_in<ModbusAddress>(module.address);
}

// Gives the key as the backplane file spells it, such as slot.3.timeout_ms, so that a warning
// points at the setting to change.
std::string key_of(const Module& module, const char* key)
{
    return "slot." + std::to_string(module.slot) + "." + key;
}

const Module* modbus_module(const Backplane& backplane, int slot)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so an empty
    // slot and a slot of another kind of module both come back as null.
    const Module* module = backplane.module_in(slot);
    return module != nullptr && std::any_cast<ModbusAddress>(&module->address) != nullptr ? module
                                                                                          : nullptr;
}

// The registers a module reads, as a half-open range.
int end_register(const Module& module)
{
    // One past the last register read: 8 channels of two registers each from 100 end at 116, and
    // 115 is the last one read.
    return modbus_of(module).first_register +
           module.channels * registers_per_channel(modbus_of(module).format);
}

bool read_the_same(const Module& one, const Module& other)
{
    // The same number on another link, another unit or in the other register table is a different
    // register, so all three must match first. Two half-open ranges then overlap when each starts
    // before the other ends: 0 to 16 and 16 to 32 share nothing, 0 to 16 and 15 to 31 share
    // register 15.
    return modbus_of(one).link == modbus_of(other).link &&
           modbus_of(one).unit == modbus_of(other).unit &&
           modbus_of(one).registers == modbus_of(other).registers &&
           modbus_of(one).first_register < end_register(other) &&
           modbus_of(other).first_register < end_register(one);
}

// 30001 and 40001 name the first input and holding register in the 1-based notation of many
// manuals; the protocol's address of both is 0.
void check_register_notation(const Module& module, std::vector<std::string>& warnings)
{
    const int first = modbus_of(module).first_register;
    // A device may really have 0-based addresses in this range, so the finding stays a warning and
    // the address is used as given.
    if (first < 30001 || first > 49999)
        return;
    // Numbers from 40001 count from 40001 and the rest from 30001: 40011 is suggested as 10, and
    // 30005 as 4.
    const int notation_base = first >= 40001 ? 40001 : 30001;
    warnings.push_back(key_of(module, "first_register") + ": " + std::to_string(first) +
                       " looks like the 1-based register notation; first_register is the "
                       "protocol's 0-based address (register " +
                       std::to_string(notation_base) + " is first_register = 0, so this is " +
                       std::to_string(first - notation_base) + ")");
}

void check_rts_delay(const Backplane& backplane, const Module& module,
                     std::vector<std::string>& warnings)
{
    // The module holds an index into the shared links, so slots on one line see the same settings
    // here.
    const LinkSettings& link = backplane.shared.of<ModbusLinks>().links[modbus_of(module).link];
    // With RtsControl::none, set_up_rs485 returns before it hands the delay to libmodbus, so a
    // delay other than 0 would be dropped silently.
    if (link.transport == Transport::rtu && link.rts == RtsControl::none && link.rts_delay_us != 0)
        warnings.push_back(key_of(module, "rts_delay_us") +
                           ": has no effect without rts = \"up\" or \"down\"");
}

// An adapter's latency is read as the library reads it when the line opens; one that cannot
// be read counts for nothing in the gap.
std::chrono::microseconds checked_latency(const LinkSettings& link, const Module& module,
                                          std::vector<std::string>& warnings)
{
    const Result<std::chrono::microseconds> latency = adapter_latency(link.device);
    if (latency)
        return *latency;
    warnings.push_back(key_of(module, "device") + ": the adapter's latency is unknown (" +
                       printable(latency.error().text) +
                       "): the gap between frames counts none of it; set frame_gap_us if the "
                       "adapter holds bytes back");
    // Zero lets check_frame_gap go on and still compare the rest of the gap with the timeout.
    return std::chrono::microseconds(0);
}

void check_frame_gap(const Backplane& backplane, const Module& module,
                     std::vector<std::string>& warnings)
{
    const LinkSettings& link = backplane.shared.of<ModbusLinks>().links[modbus_of(module).link];
    if (link.transport != Transport::rtu)
        return;
    // checked_latency may add a warning of its own, which then stands before the one about the
    // timeout. The transport is tested first because a TCP link has no adapter to ask.
    const std::chrono::microseconds gap = frame_gap(link, checked_latency(link, module, warnings));
    const std::chrono::milliseconds timeout(modbus_of(module).timeout_ms);
    // The comparison converts the units: a gap of 20000 us equals a timeout of 20 ms. Equality
    // warns too, since the gap would use up the whole timeout.
    if (gap >= timeout)
        warnings.push_back(key_of(module, "timeout_ms") + ": " + std::to_string(timeout.count()) +
                           " ms leave no time for an answer after the line's gap of " +
                           std::to_string(gap.count()) +
                           " us between frames: a read right after another fails at once");
}

void check_overlaps(const Backplane& backplane, const Module& module,
                    std::vector<std::string>& warnings)
{
    // Looking at lower slots alone names each overlapping pair once, at the higher slot. A slot
    // that overlaps several others gets one warning for each of them.
    for (int earlier = 0; earlier < module.slot; ++earlier) {
        const Module* other = modbus_module(backplane, earlier);
        if (other != nullptr && read_the_same(module, *other))
            warnings.push_back("slot." + std::to_string(module.slot) +
                               ": reads registers that slot " + std::to_string(earlier) +
                               " reads too, on " +
                               printable(module.transport->where(backplane, module)));
    }
}

// The library opens a serial line at its first read, so a device that is not there (an adapter
// not plugged in, a name mistyped) passes the file's checks and fails every read.
void check_serial_device(const Backplane& backplane, const Module& module,
                         std::vector<std::string>& warnings)
{
    const LinkSettings& link = backplane.shared.of<ModbusLinks>().links[modbus_of(module).link];
    if (link.transport != Transport::rtu)
        return;
    // The word struct is needed because the function stat hides the type of the same name.
    struct stat status {
    };
    const std::string device = key_of(module, "device") + ": " + printable(link.device);
    // stat follows symbolic links, so a link to a serial device is judged by its target. It does
    // not open the device: the line is left undisturbed, but a device that exists and may not be
    // opened brings no warning here.
    if (stat(link.device.c_str(), &status) != 0)
        warnings.push_back(device + " cannot be reached: " + std::strerror(errno) +
                           "; every read of the slot fails until it can");
    else if (!S_ISCHR(status.st_mode))
        warnings.push_back(device + " is not a character device, so no serial line");
}

} // namespace

void modbus_warnings(const Backplane& backplane, const Module& module,
                     std::vector<std::string>& warnings)
{
    // Each check appends to the same list and none stops the others, so the order of the calls is
    // the order in which the user reads the warnings.
    check_register_notation(module, warnings);
    check_rts_delay(backplane, module, warnings);
    check_frame_gap(backplane, module, warnings);
    check_serial_device(backplane, module, warnings);
    check_overlaps(backplane, module, warnings);
    check_gateway_names(backplane, module, warnings);
}

} // namespace pacsdk
