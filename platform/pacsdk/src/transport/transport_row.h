// One transport of the library: what the backplane file calls it, the keys a slot of it may
// hold, how it describes a module in a failure line, how it reads, and the connections it
// keeps from one command to the next. The table of every row is in transports.h.
#pragma once

#include "backplane/slot_keys.h"

#include "transport/channel_source.h"
#include "transport/kept_connections.h"
#include "transport/shared_library.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pacsdk
{

struct Backplane;
struct Module;

struct TransportRow {
    // The value of a slot's "transport" key, such as "tcp".
    std::string_view name;
    // As a fault message names a slot of it: "a tcp slot", "an iio slot".
    std::string_view a_slot;
    // Null when the transport can always be used; otherwise it says why it cannot, empty when
    // it can. A transport left out of the build says so.
    std::string (*why_unavailable)() = nullptr;
    // The library it reads through, loaded when the backplane file first names a slot of it;
    // null when it needs none. Each read of a transport whose library cannot be loaded fails
    // with a line that says so.
    SharedLibrary& (*library)() = nullptr;
    // The most channels a slot of it may have, at most the library's max_channels.
    int max_channels = 0;
    // A read's bound where the slot gives none.
    int default_timeout_ms = 0;
    // Its keys besides those of every slot, in the order a missing one is reported; a key that
    // two rows list may mean a different thing to each.
    std::span<const KeyList* const> keys = {};
    // The address that its keys fill in, made before they are read, with the row's defaults.
    ModuleAddress (*blank_address)(const TransportRow& row) = nullptr;
    // What its keys cannot check alone, and where what its slot shares with others goes;
    // throws ConfigFault like a key.
    void (*settle)(SlotDraft& draft, TransportState& shared) = nullptr;
    // How a failed read's line names the module, such as "tcp 10.0.0.5:502 unit 3".
    std::string (*where)(const Backplane& backplane, const Module& module) = nullptr;
    // Reads channels first to first + count - 1 in one exchange with the module into values,
    // which the caller passes on only after success, and what each was made of into the count
    // entries of sources when it is not null; on failure it has written its line. The caller
    // has checked the range. Kept is what new_kept made.
    bool (*read)(KeptConnections* kept, const Backplane& backplane, const Module& module, int first,
                 int count, float* values, std::vector<ChannelSource>* sources) = nullptr;
    // Makes the cache of the connections it keeps, which the library's state owns; null when
    // it keeps none.
    std::unique_ptr<KeptConnections> (*new_kept)() = nullptr;

    // What the tool shows of a module. Its line in `pacsdk check` after the slot's number:
    // "tcp 10.0.0.5:502 unit 1, input registers from 0, ...".
    std::string (*describe)(const Backplane& backplane, const Module& module) = nullptr;
    // What `pacsdk read --raw` writes of each value's source; null when nothing stands behind
    // the values.
    const SourceView* source_view = nullptr;
    // The likely mistakes of the module's keys, worth a line of `pacsdk check` but not a
    // refusal, added to warnings; null when its keys allow none.
    void (*warn)(const Backplane& backplane, const Module& module,
                 std::vector<std::string>& warnings) = nullptr;
    // Why a value it read looks wrong though it passed every check, with what to look at;
    // empty when it does not, and null when no value of it is doubted.
    std::string (*doubt)(const Module& module, int channel, float value) = nullptr;
    // Whether its values come from no module at all.
    bool simulated = false;
};

} // namespace pacsdk
