#include "iio_contexts.h"
#include "sigpipe_held.h"

#include <cstring>

namespace pacsdk
{

namespace
{

std::string error_text(int error)
{
    return std::strerror(error);
}

// A created context's answers wait as long as its creator's slot allows; a slot that allows
// another time sets it before its read, which is one exchange with iiod, so only then.
bool timeout_set(iio_context* context, unsigned& current, unsigned wanted, std::string& why)
{
    if (current == wanted)
        return true;
    const int set = iio_context_set_timeout(context, wanted);
    if (set < 0) {
        why = "cannot set the context's timeout: " + error_text(-set);
        return false;
    }
    current = wanted;
    return true;
}

} // namespace

IioContexts::~IioContexts()
{
    // Every port has its contexts, mostly none; holding SIGPIPE costs three system calls.
    if (m_entries.empty())
        return;
    const SigpipeHeld held;
    for (auto& [uri, entry] : m_entries)
        drop(entry);
}

bool IioContexts::read(const std::string& uri, const Deadline& deadline, const Reading& reading,
                       std::string& why)
{
    const std::lock_guard lock(m_mutex);
    const SigpipeHeld held;
    Entry& entry = m_entries[uri];
    const auto timeout_ms = static_cast<unsigned>(deadline.budget().count());
    iio_context* context = context_for(entry, uri, deadline, why);
    if (context != nullptr && timeout_set(context, entry.timeout_ms, timeout_ms, why) &&
        reading(context, why))
        return true;
    // A creation still under way is left to finish for the next read.
    if (entry.context != nullptr)
        drop(entry);
    return false;
}

iio_context* IioContexts::context_for(Entry& entry, const std::string& uri,
                                      const Deadline& deadline, std::string& why)
{
    if (entry.context != nullptr)
        return entry.context;
    if (!entry.creation)
        entry.creation = std::make_unique<IioContextCreation>(
            uri, static_cast<unsigned>(deadline.budget().count()));
    if (!entry.creation->wait_until(deadline)) {
        why = deadline.expired_while("making the context");
        return nullptr;
    }
    int error = 0;
    entry.context = entry.creation->take(error);
    entry.timeout_ms = entry.creation->timeout_ms();
    entry.creation.reset();
    if (entry.context == nullptr)
        why = "cannot make the context: " + error_text(error);
    return entry.context;
}

void IioContexts::drop(Entry& entry)
{
    if (entry.context != nullptr)
        iio_context_destroy(entry.context);
    entry.context = nullptr;
    entry.creation.reset();
}

} // namespace pacsdk
