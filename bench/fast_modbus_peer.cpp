/*
 * Forks a child process that answers Modbus TCP requests from a fixed register table and counts
 * them in memory shared with its parent. The constructor prepares everything before the fork,
 * namely the counts, the listening socket, its port and the registers, so the child inherits them
 * ready for use. The child then stays in a select loop until it is killed, while the parent keeps
 * just the process id, the port and the counts.
 */
#include "fast_modbus_peer.h"

#include <atomic>
#include <csignal>
#include <modbus.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench
{

// In memory shared with the server process.
struct FastModbusPeer::Counts {
    std::atomic<long> requests{0};
    std::atomic<long> connections{0};
};

namespace
{

// One context serves all clients, so it is pointed at the client's socket before each receive. A
// negative length means an error or a closed connection; zero is a message to ignore, and the
// connection stays open.
void answerOne(modbus_t* context, int client, modbus_mapping_t* registers, fd_set& clients,
               std::atomic<long>& requests)
{
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    modbus_set_socket(context, client);
    const int length = modbus_receive(context, query);
    if (length > 0) {
        modbus_reply(context, query, length, registers);
        ++requests;
    } else if (length < 0) {
        close(client);
        // A closed descriptor left in the set would make the next select fail and end the server.
        FD_CLR(client, &clients);
    }
}

// The loop of libmodbus's own multi-client example: select over the listener and clients.
[[noreturn]] void serve(modbus_t* context, int listener, modbus_mapping_t* registers,
                        std::atomic<long>& requests, std::atomic<long>& connections)
{
    // The kernel kills the server if the bench dies without running the destructor.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    fd_set watched;
    FD_ZERO(&watched);
    FD_SET(listener, &watched);
    int highest = listener;
    for (;;) {
        // select overwrites the set it is given, so it works on a copy.
        fd_set readable = watched;
        if (select(highest + 1, &readable, nullptr, nullptr, nullptr) < 0)
            _exit(1);
        for (int descriptor = 0; descriptor <= highest; ++descriptor) {
            if (!FD_ISSET(descriptor, &readable))
                continue;
            if (descriptor != listener) {
                answerOne(context, descriptor, registers, watched, requests);
                continue;
            }
            const int client = accept(listener, nullptr, nullptr);
            // FD_SET is defined only for descriptors below FD_SETSIZE.
            if (client < 0 || client >= FD_SETSIZE)
                continue;
            ++connections;
            FD_SET(client, &watched);
            // This also extends the running loop, but the new client is not in readable and waits
            // for the next select.
            highest = std::max(highest, client);
        }
    }
}

int boundPort(int listener)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

} // namespace

FastModbusPeer::FastModbusPeer(const std::vector<uint16_t>& inputRegisters)
{
    // A shared mapping, because after fork ordinary memory would be copied and the server's counts
    // would never reach the parent.
    void* shared =
        mmap(nullptr, sizeof(Counts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        throw std::runtime_error("no shared memory for the fast peer's counts");
    m_counts = new (shared) Counts;
    // Port 0 lets the system pick a free one, which boundPort then asks for.
    modbus_t* context = modbus_new_tcp("127.0.0.1", 0);
    const int listener = context != nullptr ? modbus_tcp_listen(context, 16) : -1;
    if (listener < 0)
        throw std::runtime_error("the fast Modbus peer cannot listen on loopback");
    m_port = boundPort(listener);
    modbus_mapping_t* registers =
        modbus_mapping_new(0, 0, 0, static_cast<int>(inputRegisters.size()));
    for (std::size_t address = 0; address < inputRegisters.size(); ++address)
        registers->tab_input_registers[address] = inputRegisters[address];
    m_pid = fork();
    if (m_pid == 0)
        serve(context, listener, registers, m_counts->requests, m_counts->connections);
    // The child has its own copies, so these can go.
    close(listener);
    modbus_mapping_free(registers);
    modbus_free(context);
}

FastModbusPeer::~FastModbusPeer()
{
    // The server is reaped before the unmapping, which leaves no zombie and frees the port.
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    munmap(m_counts, sizeof(Counts));
}

long FastModbusPeer::requests() const
{
    return m_counts->requests;
}

long FastModbusPeer::connections() const
{
    return m_counts->connections;
}

} // namespace bench
