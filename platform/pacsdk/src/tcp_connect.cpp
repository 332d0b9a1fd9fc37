/*
 * Connects to a host by trying its looked-up addresses in order, all against one shared deadline.
 * Each attempt starts a non-blocking connect, waits for the socket to become writable and then
 * asks for the outcome. A failed attempt closes its own socket; a successful one passes the open
 * descriptor to the caller, who then owns it.
 */
#include "tcp_connect.h"
#include "descriptor_limit.h"
#include "name_lookup.h"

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

bool connected_in_time(int socket, const Deadline& deadline, std::string& why)
{
    pollfd writable{socket, POLLOUT, 0};
    int ready = 0;
    // A signal restarts the wait with only the time still left, not the full time again.
    do
        ready = poll(&writable, 1, deadline.left_ms());
    while (ready < 0 && errno == EINTR);
    if (ready == 0) {
        why = deadline.expired_while("connecting");
        return false;
    }
    // Writable means only that the connect has finished; SO_ERROR tells whether it succeeded.
    int error = 0;
    socklen_t size = sizeof error;
    if (ready < 0 || getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    if (error != 0) {
        why = std::string("cannot connect: ") + std::strerror(error);
        return false;
    }
    return true;
}

int connect_to(const addrinfo& address, const Deadline& deadline, std::string& why)
{
    const int socket = ::socket(address.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        why = std::string("no socket: ") + std::strerror(errno);
        return -1;
    }
    if (!usable_with_select(socket, why)) {
        close(socket);
        return -1;
    }
    const bool started =
        ::connect(socket, address.ai_addr, address.ai_addrlen) == 0 || errno == EINPROGRESS;
    // The text is taken before close, which could change errno.
    if (!started)
        why = std::string("cannot connect: ") + std::strerror(errno);
    if (!started || !connected_in_time(socket, deadline, why)) {
        close(socket);
        return -1;
    }
    // Requests are small and each waits for its answer: Nagle's delay would only add latency.
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return socket;
}

} // namespace

// The reason is meaningful only when -1 is returned: a success after a failed address leaves that
// address's text in it.
int connect_tcp(const std::string& host, int port, const Deadline& deadline, std::string& why)
{
    const AddressList addresses = look_up(host, port, deadline, why);
    for (const addrinfo* address = addresses.get(); address != nullptr;
         address = address->ai_next) {
        const int socket = connect_to(*address, deadline, why);
        if (socket >= 0 || deadline.passed())
            return socket;
    }
    return -1;
}

} // namespace pacsdk
