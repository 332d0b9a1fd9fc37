#include "net/name_lookup.h"
#include "common/interrupted.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

namespace pacsdk
{

namespace
{

// One lookup handed to glibc's resolver threads. Its strings and request must outlive the
// lookup, which may go on after the read gave up on it.
struct Lookup {
    Lookup(const std::string& host, int port) : host(host), service(std::to_string(port))
    {
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        request.ar_name = this->host.c_str();
        request.ar_service = service.c_str();
        request.ar_request = &hints;
    }
    ~Lookup() { freeaddrinfo(request.ar_result); }
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;

    bool running() { return gai_error(&request) == EAI_INPROGRESS; }

    std::string host;
    std::string service;
    addrinfo hints{};
    gaicb request{};
};

// Lookups that a read gave up on and glibc could not cancel; freed once they have ended.
struct Abandoned {
    std::mutex mutex;
    std::vector<std::unique_ptr<Lookup>> lookups;
};

// Never destroyed: at exit a resolver thread may still be writing into a lookup it holds.
Abandoned& abandoned()
{
    static Abandoned& instance = *new Abandoned;
    return instance;
}

void abandon(std::unique_ptr<Lookup> lookup)
{
    Abandoned& left = abandoned();
    const std::lock_guard lock(left.mutex);
    std::erase_if(left.lookups, [](const std::unique_ptr<Lookup>& old) { return !old->running(); });
    left.lookups.push_back(std::move(lookup));
}

AddressList numeric_address(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return nullptr;
    return AddressList(found);
}

void wait_for(Lookup& lookup, const Deadline& deadline)
{
    const gaicb* waiting[] = {&lookup.request};
    while (lookup.running() && !deadline.passed()) {
        const timespec wait = time_left_until(deadline.end());
        gai_suspend(waiting, 1, &wait);
    }
}

tl::unexpected<Failure> not_looked_up(const std::string& host, int error)
{
    const FailureKind kind =
        error == EAI_NONAME || error == EAI_NODATA ? FailureKind::not_found : FailureKind::refused;
    return failed(kind, "cannot look up " + host + ": " + gai_strerror(error));
}

} // namespace

Result<AddressList> look_up(const std::string& host, int port, const Deadline& deadline)
{
    // An address needs no resolver, and no thread to wait for it.
    if (AddressList address = numeric_address(host, port))
        return address;
    auto lookup = std::make_unique<Lookup>(host, port);
    gaicb* requests[] = {&lookup->request};
    if (const int error = getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr); error != 0)
        return not_looked_up(host, error);
    wait_for(*lookup, deadline);
    if (lookup->running() && gai_cancel(&lookup->request) != EAI_CANCELED) {
        abandon(std::move(lookup));
        return timed_out(deadline, "looking up " + host);
    }
    const int outcome = gai_error(&lookup->request);
    if (outcome == EAI_CANCELED)
        return timed_out(deadline, "looking up " + host);
    if (outcome != 0)
        return not_looked_up(host, outcome);
    AddressList found(lookup->request.ar_result);
    lookup->request.ar_result = nullptr;
    return found;
}

} // namespace pacsdk
