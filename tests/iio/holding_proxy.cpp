/*
 * Delays what a server sends to a client, using one thread for everything. serve() accepts a
 * client and hands it to relay(), which loops on poll: it sends the pieces that have come due,
 * forwards the client's bytes through pass_on(), and queues the server's answers with a due time.
 * wait_ms() turns the front of that queue into the poll timeout. The hold times are atomics
 * because another thread may change them while the loop runs, and the stop pipe ends both loops.
 */
#include "holding_proxy.h"
#include "loopback.h"

#include <algorithm>
#include <arpa/inet.h>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

struct Held {
    std::vector<char> bytes;
    Clock::time_point due;
};

// Whether the piece passed on is a READ command goes to `read`.
bool pass_on(int from, int to, bool& read)
{
    char chunk[4096];
    const ssize_t got = recv(from, chunk, sizeof chunk, 0);
    // Set anew for each piece, so the next command that isn't a READ ends the longer hold.
    read = got >= 5 && std::string_view(chunk, 5) == "READ ";
    return got > 0 && send(to, chunk, static_cast<std::size_t>(got), MSG_NOSIGNAL) == got;
}

int wait_ms(const std::deque<Held>& held)
{
    if (held.empty())
        return 50;
    // Rounded up: with 0.3 ms left, rounding down would give 0 and poll would spin until the piece
    // is due.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(held.front().due - Clock::now());
    return static_cast<int>(std::max<long>(left.count(), 0));
}

} // namespace

HoldingProxy::HoldingProxy(int server_port) : m_server_port(server_port)
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback_address(0);
    socklen_t size = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(m_listener, 4) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        pipe2(m_stop, O_CLOEXEC) != 0)
        throw std::runtime_error("the holding proxy cannot listen on loopback");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

HoldingProxy::~HoldingProxy()
{
    // Nothing is written: closing the write end raises POLLHUP on the read end, which is why the
    // loops test revents against 0. The join comes before the other closes because the thread
    // still polls those descriptors.
    close(m_stop[1]);
    m_thread.join();
    for (int descriptor : {m_listener, m_stop[0]})
        close(descriptor);
}

void HoldingProxy::serve()
{
    for (;;) {
        pollfd watched[] = {{m_stop[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        poll(watched, 2, -1);
        if (watched[0].revents != 0)
            return;
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0)
            relay(client);
    }
}

// Until either side closes or the proxy ends.
void HoldingProxy::relay(int client)
{
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback_address(m_server_port);
    std::deque<Held> held;
    bool answering_read = false;
    bool open = connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    while (open) {
        pollfd watched[] = {{m_stop[0], POLLIN, 0}, {client, POLLIN, 0}, {server, POLLIN, 0}};
        poll(watched, 3, wait_ms(held));
        if (watched[0].revents != 0)
            break;
        while (!held.empty() && held.front().due <= Clock::now()) {
            open = send(client, held.front().bytes.data(), held.front().bytes.size(),
                        MSG_NOSIGNAL) > 0;
            held.pop_front();
        }
        if (open && watched[1].revents != 0)
            open = pass_on(client, server, answering_read);
        if (open && watched[2].revents != 0) {
            std::vector<char> chunk(4096);
            const ssize_t got = recv(server, chunk.data(), chunk.size(), 0);
            open = got > 0;
            chunk.resize(open ? static_cast<std::size_t>(got) : 0);
            // With 20 ms for all answers and 100 ms for reads, a READ's answer waits 100 and
            // others 20. The time is fixed on arrival, so a later change leaves queued pieces as
            // they are.
            const int held_ms = answering_read ? std::max(m_held_ms.load(), m_read_held_ms.load())
                                               : m_held_ms.load();
            if (open)
                held.push_back({chunk, Clock::now() + std::chrono::milliseconds(held_ms)});
        }
    }
    close(server);
    close(client);
}
