// The libiio contexts of one port, one per context URI, shared by the slots that name it. Each
// is made at the first read that needs it and dropped after any failed read, so the next read
// starts from a fresh context; the port's close destroys them all.
#pragma once

#include "iio_context_creation.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace pacsdk
{

class IioContexts
{
public:
    IioContexts() = default;
    ~IioContexts();
    IioContexts(const IioContexts&) = delete;
    IioContexts& operator=(const IioContexts&) = delete;

    // Reads through the context, false with the cause in why when it cannot be had before the
    // deadline or reading fails. Each answer of iiod waits at most the deadline's budget.
    using Reading = std::function<bool(iio_context* context, std::string& why)>;
    bool read(const std::string& uri, const Deadline& deadline, const Reading& reading,
              std::string& why);

private:
    struct Entry {
        iio_context* context = nullptr;
        unsigned timeout_ms = 0;
        // A creation that an earlier read stopped waiting for; the next read waits on.
        std::unique_ptr<IioContextCreation> creation;
    };

    static iio_context* context_for(Entry& entry, const std::string& uri, const Deadline& deadline,
                                    std::string& why);
    static void drop(Entry& entry);

    std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
};

} // namespace pacsdk
