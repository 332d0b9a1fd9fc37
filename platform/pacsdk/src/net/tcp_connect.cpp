#include "net/tcp_connect.h"
#include "common/interrupted.h"
#include "net/descriptor_limit.h"
#include "net/name_lookup.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pacsdk
{

namespace
{

// Why one address did not connect, and what it answered as the line of a name with several
// addresses lists it: the system's own text for a refused connect, the whole failure otherwise.
struct Unconnected {
    Failure failure;
    std::string answer;
};

template <class Value> using Connected = tl::expected<Value, Unconnected>;

tl::unexpected<Unconnected> unconnected(tl::unexpected<Failure> failure)
{
    std::string answer = failure.value().text;
    return tl::unexpected(Unconnected{std::move(failure.value()), std::move(answer)});
}

tl::unexpected<Unconnected> connect_refused(int error)
{
    return tl::unexpected(
        Unconnected{failed_with_errno("cannot connect", error).value(), std::strerror(error)});
}

Connected<void> connected_in_time(int socket, const Deadline& deadline)
{
    pollfd writable{socket, POLLOUT, 0};
    const int ready = wait_for_events(writable, deadline.end());
    if (ready == 0)
        return unconnected(timed_out(deadline, "connecting"));
    int error = 0;
    socklen_t size = sizeof error;
    if (ready < 0 || getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    if (error != 0)
        return connect_refused(error);
    return {};
}

Connected<void> started_connect(int socket, const addrinfo& address, const Deadline& deadline)
{
    if (Result<> usable = usable_with_select(socket); !usable)
        return unconnected(tl::unexpected(std::move(usable.error())));
    if (::connect(socket, address.ai_addr, address.ai_addrlen) != 0 && errno != EINPROGRESS)
        return connect_refused(errno);
    return connected_in_time(socket, deadline);
}

Connected<int> connect_to(const addrinfo& address, const Deadline& deadline)
{
    const int socket = ::socket(address.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return unconnected(failed_with_errno("no socket", errno));
    if (Connected<void> connected = started_connect(socket, address, deadline); !connected) {
        close(socket);
        return tl::unexpected(std::move(connected.error()));
    }
    // Requests are small and each waits for its answer: Nagle's delay would only add latency.
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return socket;
}

// "127.0.0.1:502", "[::1]:502".
std::string address_text(const addrinfo& address)
{
    char host[NI_MAXHOST] = "?";
    char service[NI_MAXSERV] = "?";
    getnameinfo(address.ai_addr, address.ai_addrlen, host, sizeof host, service, sizeof service,
                NI_NUMERICHOST | NI_NUMERICSERV);
    const std::string shown = address.ai_family == AF_INET6 ? "[" + std::string(host) + "]" : host;
    return shown + ":" + service;
}

int count_of(const addrinfo* addresses)
{
    int count = 0;
    for (const addrinfo* address = addresses; address != nullptr; address = address->ai_next)
        ++count;
    return count;
}

} // namespace

// A name with several addresses is tried address by address; when none connects, the line
// names each address tried and what it answered, not only the last.
Result<int> connect_tcp(const std::string& host, int port, const Deadline& deadline)
{
    const Result<AddressList> addresses = look_up(host, port, deadline);
    if (!addresses)
        return tl::unexpected(addresses.error());
    const bool several = count_of(addresses->get()) > 1;
    std::string tried;
    Failure last{FailureKind::not_found, ""};
    for (const addrinfo* address = addresses->get(); address != nullptr;
         address = address->ai_next) {
        Connected<int> socket = connect_to(*address, deadline);
        if (socket)
            return *socket;
        tried +=
            (tried.empty() ? "" : "; ") + address_text(*address) + ": " + socket.error().answer;
        last = std::move(socket.error().failure);
        if (deadline.passed())
            break;
    }
    if (several)
        last.text = "cannot connect to any address of " + host + ": " + tried;
    return tl::unexpected(std::move(last));
}

} // namespace pacsdk
