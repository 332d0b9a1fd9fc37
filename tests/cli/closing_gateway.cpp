/*
 * Serves loopback TCP connections one at a time on a background thread, giving each at most one
 * Modbus answer before closing it. The constructor sets up the listener and a stop pipe before
 * starting the thread. The loop then waits on both, and the destructor ends it through the pipe.
 */
#include "closing_gateway.h"
#include "loopback.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cstdint>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{

// MBAP header, unit, function, first register and count.
constexpr std::size_t request_size = 12;

// Until the whole request came, the peer closed, or a second passed.
bool read_request(int client, std::array<uint8_t, request_size>& request)
{
    std::size_t got = 0;
    while (got < request.size()) {
        pollfd readable{client, POLLIN, 0};
        if (poll(&readable, 1, 1000) != 1)
            return false;
        // TCP may deliver the request in pieces, so each pass asks only for the bytes still
        // lacking, and the one-second wait starts afresh.
        const ssize_t read = recv(client, request.data() + got, request.size() - got, 0);
        if (read <= 0)
            return false;
        got += static_cast<std::size_t>(read);
    }
    return true;
}

} // namespace

ClosingGateway::ClosingGateway(Close close) : m_close(close)
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback_address(0);
    socklen_t size = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(m_listener, 16) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        pipe2(m_stop, O_CLOEXEC) != 0)
        throw std::runtime_error("the closing gateway cannot listen on loopback");
    // getsockname has overwritten address with the bound one, whose port is in network byte order.
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

ClosingGateway::~ClosingGateway()
{
    [[maybe_unused]] const ssize_t woken = write(m_stop[1], "x", 1);
    // Joining before the closes keeps the thread from polling descriptors that are already closed
    // or reused.
    m_thread.join();
    close(m_listener);
    close(m_stop[0]);
    close(m_stop[1]);
}

void ClosingGateway::serve()
{
    for (;;) {
        std::array<pollfd, 2> events{pollfd{m_listener, POLLIN, 0}, pollfd{m_stop[0], POLLIN, 0}};
        if (poll(events.data(), events.size(), -1) < 0 || events[1].revents != 0)
            return;
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        answer_once(client);
        if (m_close == Close::reset) {
            // Lingering with a zero timeout makes close() drop the connection with a reset instead
            // of a FIN.
            const linger at_once{1, 0};
            setsockopt(client, SOL_SOCKET, SO_LINGER, &at_once, sizeof at_once);
        }
        close(client);
    }
}

// Every register of every unit holds the unit's number.
void ClosingGateway::answer_once(int client) const
{
    std::array<uint8_t, request_size> request{};
    if (!read_request(client, request))
        return;
    const uint8_t unit = request[6];
    const auto count = std::min<int>(request[11], 125);
    // Counts the bytes after the length field: unit, function, byte count and data. Two registers
    // give 7, in an answer of 13 bytes; the cap of 125 gives 253, which still fits one byte.
    const auto length = static_cast<uint8_t>(3 + 2 * count);
    std::vector<uint8_t> answer = {
        request[0], request[1], 0, 0, 0, length, unit, request[7], static_cast<uint8_t>(2 * count)};
    for (int word = 0; word < count; ++word)
        answer.insert(answer.end(), {0, unit});
    // MSG_NOSIGNAL turns a write to a departed peer into an error, where SIGPIPE would by default
    // kill the process.
    [[maybe_unused]] const ssize_t sent = send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
}
