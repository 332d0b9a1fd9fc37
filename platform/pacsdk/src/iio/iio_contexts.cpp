#include "iio/iio_contexts.h"
#include "backplane/backplane.h"
#include "iio/sigpipe_held.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pacsdk
{

void IioContext::drop()
{
    if (context != nullptr) {
        const SigpipeHeld held;
        iio_context_destroy(context);
    }
    context = nullptr;
    creation.reset();
}

bool IioContextTraits::named_by(const Backplane& backplane, const std::string& uri)
{
    return std::any_of(backplane.slots.begin(), backplane.slots.end(), [&](const Module& module) {
        const auto* address = std::get_if<IioAddress>(&module.address);
        return address != nullptr && address->context == uri;
    });
}

namespace
{

using Entry = IioContext;

std::string error_text(int error)
{
    return std::strerror(error);
}

bool context_made(Entry& entry, const std::string& uri, const Deadline& deadline, std::string& why)
{
    if (!entry.creation) {
        if (uri == "local:")
            entry.folders = DeviceFolders::stamped_now();
        entry.creation = std::make_unique<IioContextCreation>(
            uri, static_cast<unsigned>(deadline.budget().count()));
    }
    if (!entry.creation->wait_until(deadline)) {
        why = deadline.expired_while("making the context");
        return false;
    }
    int error = 0;
    entry.context = entry.creation->take(error);
    entry.timeout_ms = entry.creation->timeout_ms();
    entry.creation.reset();
    if (entry.context == nullptr)
        why = "cannot make the context: " + error_text(error);
    return entry.context != nullptr;
}

bool read_once(Entry& entry, const std::string& uri, const Deadline& deadline,
               const Reading& reading, std::string& why)
{
    if ((entry.context != nullptr || context_made(entry, uri, deadline, why)) &&
        reading(entry, why))
        return true;
    // A creation still under way is left to finish for the next read.
    if (entry.context != nullptr)
        entry.drop();
    return false;
}

} // namespace

bool read_in_context(IioContexts& contexts, const std::string& uri, const Deadline& deadline,
                     const Reading& reading, std::string& why)
{
    std::optional<IioContexts::Lease> entry = contexts.take(uri, deadline);
    if (!entry) {
        why = deadline.expired_while("waiting for another read of the context");
        return false;
    }
    const SigpipeHeld held;
    const bool kept = (*entry)->context != nullptr;
    if (read_once(**entry, uri, deadline, reading, why))
        return true;
    return kept && !deadline.passed() && read_once(**entry, uri, deadline, reading, why);
}

bool wait_at_most_what_is_left(IioContext& kept, const Deadline& deadline, std::string& why)
{
    // 0 would be no timeout at all.
    const int left_ms = deadline.left_ms();
    if (left_ms <= 0) {
        why = deadline.expired_while("waiting for the answer");
        return false;
    }
    const auto wanted = static_cast<unsigned>(left_ms);
    // A timeout shorter than what is left would end a request early, and the read would take
    // it for a stale context; one a little longer, as after the context was made, lets a
    // request outlast the read's time by at most a tenth of it.
    const auto longer_by = static_cast<unsigned>(deadline.budget().count() / 10);
    if (kept.timeout_ms >= wanted && kept.timeout_ms <= wanted + longer_by)
        return true;
    const int set = iio_context_set_timeout(kept.context, wanted);
    if (set < 0) {
        why = deadline.passed() ? deadline.expired_while("waiting for the answer")
                                : "cannot set the context's timeout: " + error_text(-set);
        return false;
    }
    kept.timeout_ms = wanted;
    return true;
}

} // namespace pacsdk
