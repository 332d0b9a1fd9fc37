#include "iio_contexts.h"
#include "backend.h"
#include "backplane.h"
#include "sigpipe_held.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pacsdk
{

// One URI's context; a read holds in_use while it uses the entry, so that two reads never
// share a context's connection at once.
struct IioContexts::Entry {
    Entry() = default;
    ~Entry() { drop(); }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    void drop()
    {
        if (context != nullptr) {
            const SigpipeHeld held;
            iio_context_destroy(context);
        }
        context = nullptr;
        creation.reset();
    }

    std::timed_mutex in_use;
    iio_context* context = nullptr;
    unsigned timeout_ms = 0;
    // A creation that an earlier read stopped waiting for; the next read waits on.
    std::unique_ptr<IioContextCreation> creation;
};

namespace
{

using Entry = IioContexts::Entry;

std::string error_text(int error)
{
    return std::strerror(error);
}

// A created context's answers wait as long as its creator's slot allows; a slot that allows
// another time sets it before its read, which is one exchange with iiod, so only then.
bool timeout_set(Entry& entry, unsigned wanted, std::string& why)
{
    if (entry.timeout_ms == wanted)
        return true;
    const int set = iio_context_set_timeout(entry.context, wanted);
    if (set < 0) {
        why = "cannot set the context's timeout: " + error_text(-set);
        return false;
    }
    entry.timeout_ms = wanted;
    return true;
}

bool context_made(Entry& entry, const std::string& uri, const Deadline& deadline, std::string& why)
{
    if (!entry.creation)
        entry.creation = std::make_unique<IioContextCreation>(
            uri, static_cast<unsigned>(deadline.budget().count()));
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
               const IioContexts::Reading& reading, std::string& why)
{
    const auto timeout_ms = static_cast<unsigned>(deadline.budget().count());
    if ((entry.context != nullptr || context_made(entry, uri, deadline, why)) &&
        timeout_set(entry, timeout_ms, why) && reading(entry.context, why))
        return true;
    // A creation still under way is left to finish for the next read.
    if (entry.context != nullptr)
        entry.drop();
    return false;
}

} // namespace

bool IioContexts::read(const std::string& uri, const Deadline& deadline, const Reading& reading,
                       std::string& why)
{
    const std::shared_ptr<Entry> entry = entry_for(uri);
    std::unique_lock hold(entry->in_use, std::defer_lock);
    if (!hold.try_lock_until(deadline.end())) {
        why = deadline.expired_while("waiting for another read of the context");
        return false;
    }
    const SigpipeHeld held;
    const bool kept = entry->context != nullptr;
    if (read_once(*entry, uri, deadline, reading, why))
        return true;
    return kept && !deadline.passed() && read_once(*entry, uri, deadline, reading, why);
}

void IioContexts::keep_only(const Backplane& backplane)
{
    const auto named = [&](const std::string& uri) {
        return std::any_of(backplane.slots.begin(), backplane.slots.end(), [&](const Module& m) {
            return m.backend == &iio_backend && m.iio.context == uri;
        });
    };
    // Dropped outside the lock; a context that a read still uses goes when that read ends.
    std::vector<std::shared_ptr<Entry>> dropped;
    const std::lock_guard lock(m_mutex);
    for (auto kept = m_entries.begin(); kept != m_entries.end();) {
        if (named(kept->first)) {
            ++kept;
            continue;
        }
        dropped.push_back(std::move(kept->second));
        kept = m_entries.erase(kept);
    }
}

std::shared_ptr<IioContexts::Entry> IioContexts::entry_for(const std::string& uri)
{
    const std::lock_guard lock(m_mutex);
    std::shared_ptr<Entry>& entry = m_entries[uri];
    if (!entry)
        entry = std::make_shared<Entry>();
    return entry;
}

IioContexts& iio_contexts()
{
    static IioContexts contexts;
    return contexts;
}

} // namespace pacsdk
