// The library's libiio contexts, one per context URI, shared by every slot that names it and
// by every port: a command opens and closes its port, while the context, with iiod's
// connection and the description of its devices, stays for the next command.
//
// A context is made at the first read that needs it and dropped after any failed read, when
// the backplane file no longer names it, and at exit. A read that fails on a kept context
// tries once more on a fresh one within the same deadline, since a kept context can be older
// than what it describes: an iiod that has restarted, a device that has come since.
#pragma once

#include "common/failure.h"
#include "iio/device_folders.h"
#include "iio/iio_context_creation.h"
#include "transport/connection_cache.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pacsdk
{

// One URI's context, and the creation that an earlier read stopped waiting for, which the next
// read waits on.
struct IioContext {
    explicit IioContext(const std::string&) {}
    ~IioContext() { drop(); }
    IioContext(const IioContext&) = delete;
    IioContext& operator=(const IioContext&) = delete;

    void drop();

    iio_context* context = nullptr;
    unsigned timeout_ms = 0;
    std::unique_ptr<IioContextCreation> creation;
    // For a local context, its devices' folders as they were when it was made.
    std::optional<DeviceFolders> folders;
};

struct IioContextTraits {
    using Settings = std::string;
    using Key = std::string;
    using Connection = IioContext;

    static const std::string& key_of(const std::string& uri) { return uri; }
    static void suit(IioContext&, const std::string&) {}

    static bool named_by(const Backplane& backplane, const std::string& uri);
    static void tend(IioContext&, Deadline::Clock::time_point) {}
};

using IioContexts = ConnectionCache<IioContextTraits>;

// Reads through the URI's context; fails when it cannot be had before the deadline or reading
// fails.
using Reading = std::function<Result<>(IioContext& kept)>;
Result<> read_in_context(IioContexts& contexts, const std::string& uri, const Deadline& deadline,
                         const Reading& reading);

// Before each request to iiod: its answer waits at least what is left of the read's deadline
// and at most a tenth of the read's time longer. Changing the context's timeout costs one
// exchange with iiod, so it is changed only when it is shorter than what is left or longer by
// more than that tenth: a read that goes quickly changes it not at all.
Result<> wait_at_most_what_is_left(IioContext& kept, const Deadline& deadline);

} // namespace pacsdk
