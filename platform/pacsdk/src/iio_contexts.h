// The library's libiio contexts, one per context URI, shared by every slot that names it and
// by every port: a command opens and closes its port, while the context, with iiod's
// connection and the description of its devices, stays for the next command.
//
// A context is made at the first read that needs it and dropped after any failed read, when
// the backplane file no longer names it, and at exit. A read that fails on a kept context
// tries once more on a fresh one within the same deadline, since a kept context can be older
// than what it describes: an iiod that has restarted, a device that has come since.
#pragma once

#include "iio_context_creation.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace pacsdk
{

struct Backplane;

class IioContexts
{
public:
    // Reads through the context, false with the cause in why when it cannot be had before the
    // deadline or reading fails. Each answer of iiod waits at most the deadline's budget.
    using Reading = std::function<bool(iio_context* context, std::string& why)>;
    bool read(const std::string& uri, const Deadline& deadline, const Reading& reading,
              std::string& why);

    // Drops every context that no IIO slot of the backplane names.
    void keep_only(const Backplane& backplane);

    struct Entry;

private:
    std::shared_ptr<Entry> entry_for(const std::string& uri);

    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<Entry>> m_entries;
};

IioContexts& iio_contexts();

} // namespace pacsdk
