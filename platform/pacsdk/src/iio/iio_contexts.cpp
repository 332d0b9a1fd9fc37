#include "iio/iio_contexts.h"
#include "backplane/backplane.h"
#include "iio/iio_address.h"
#include "iio/sigpipe_held.h"

#include <algorithm>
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
        const auto* address = std::any_cast<IioAddress>(&module.address);
        return address != nullptr && address->context == uri;
    });
}

namespace
{

using Entry = IioContext;

Result<> context_made(Entry& entry, const std::string& uri, const Deadline& deadline)
{
    if (!entry.creation) {
        if (uri == "local:")
            entry.folders = DeviceFolders::stamped_now();
        entry.creation = std::make_unique<IioContextCreation>(
            uri, static_cast<unsigned>(deadline.budget().count()));
    }
    if (!entry.creation->wait_until(deadline))
        return timed_out(deadline, "making the context");
    int error = 0;
    entry.context = entry.creation->take(error);
    entry.timeout_ms = entry.creation->timeout_ms();
    entry.creation.reset();
    if (entry.context == nullptr)
        return failed_with_errno("cannot make the context", error);
    return {};
}

Result<> read_once(Entry& entry, const std::string& uri, const Deadline& deadline,
                   const Reading& reading)
{
    const Result<> made =
        entry.context != nullptr ? Result<>() : context_made(entry, uri, deadline);
    Result<> read = made.and_then([&] { return reading(entry); });
    // A creation still under way is left to finish for the next read.
    if (!read && entry.context != nullptr)
        entry.drop();
    return read;
}

} // namespace

Result<> read_in_context(IioContexts& contexts, const std::string& uri, const Deadline& deadline,
                         const Reading& reading)
{
    std::optional<IioContexts::Lease> entry = contexts.take(uri, deadline);
    if (!entry)
        return timed_out(deadline, "waiting for another read of the context");
    const SigpipeHeld held;
    const bool kept = (*entry)->context != nullptr;
    Result<> read = read_once(**entry, uri, deadline, reading);
    // A fresh context is worth its time only while there is time left for it.
    if (read || !kept || deadline.passed())
        return read;
    return read_once(**entry, uri, deadline, reading);
}

Result<> wait_at_most_what_is_left(IioContext& kept, const Deadline& deadline)
{
    // 0 would be no timeout at all.
    const int left_ms = deadline.left_ms();
    if (left_ms <= 0)
        return timed_out(deadline, "waiting for the answer");
    const auto wanted = static_cast<unsigned>(left_ms);
    // A timeout shorter than what is left would end a request early, and the read would take
    // it for a stale context; one a little longer, as after the context was made, lets a
    // request outlast the read's time by at most a tenth of it.
    const auto longer_by = static_cast<unsigned>(deadline.budget().count() / 10);
    if (kept.timeout_ms >= wanted && kept.timeout_ms <= wanted + longer_by)
        return {};
    const int set = iio_context_set_timeout(kept.context, wanted);
    if (set < 0)
        return deadline.passed() ? timed_out(deadline, "waiting for the answer")
                                 : failed_with_errno("cannot set the context's timeout", -set);
    kept.timeout_ms = wanted;
    return {};
}

} // namespace pacsdk
