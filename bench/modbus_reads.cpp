// Reads against a fast libmodbus-based server on loopback: the library as the program calls
// it (open, one read, close, on the library's kept connection), a bare libmodbus request on a
// connection kept by hand, and mbpoll, per request on its one connection and per run.
#include "measurements.h"

#include "PACSDK.h"
#include "backplane_file.h"
#include "fast_modbus_peer.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <modbus.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace bench
{

namespace
{

constexpr int readsPerRun = 2000;
constexpr int mbpollRunsPerRun = 5;
constexpr int channels = 8;

// As each command of the program does: open, one read, close.
void programReadAi()
{
    float value = 0;
    HANDLE port = uart_Open("");
    if (!pac_ReadAI(port, 0, 0, channels, &value))
        throw std::runtime_error("Read AI failed");
    uart_Close(port);
}

void programReadAll()
{
    float values[32] = {};
    int32_t count = 0;
    HANDLE port = uart_Open("");
    if (!pac_ReadAIAllExt(port, 0, values, 32, &count))
        throw std::runtime_error("Read AI All failed");
    uart_Close(port);
}

// The same registers by hand on one connection that stays open: what the library's reads
// cost at the least.
class BareConnection
{
public:
    explicit BareConnection(int port) : m_context(modbus_new_tcp("127.0.0.1", port))
    {
        modbus_set_slave(m_context, 1);
        modbus_set_response_timeout(m_context, 0, 500000);
        if (modbus_connect(m_context) != 0)
            throw std::runtime_error("bare libmodbus cannot connect");
    }
    ~BareConnection()
    {
        modbus_close(m_context);
        modbus_free(m_context);
    }
    BareConnection(const BareConnection&) = delete;
    BareConnection& operator=(const BareConnection&) = delete;

    void read(int registers)
    {
        uint16_t values[2 * channels];
        if (modbus_read_input_registers(m_context, 0, registers, values) != registers)
            throw std::runtime_error("bare libmodbus read failed");
    }

private:
    modbus_t* m_context;
};

std::string mbpollCommand(int port, const std::string& options)
{
    return "mbpoll -m tcp -a 1 -t 3:float -0 -r 0 -c 1 " + options + " -p " + std::to_string(port) +
           " 127.0.0.1 > /dev/null";
}

void mbpollRun(int port)
{
    if (std::system(mbpollCommand(port, "-1").c_str()) != 0)
        throw std::runtime_error("mbpoll failed");
}

// mbpoll polling every 10 ms on its one connection, with the timing shim preloaded: the
// microseconds of each of its requests, its sleeps left out.
std::vector<double> mbpollRequestsUs(int port)
{
    char path[] = "/tmp/mbpoll-timing-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0)
        throw std::runtime_error("no file for mbpoll's timings");
    close(file);
    const std::string command = "MBPOLL_TIMING_FILE=" + std::string(path) +
                                " LD_PRELOAD=" MBPOLL_TIMING_SHIM " timeout -s INT 3 " +
                                mbpollCommand(port, "-l 10");
    [[maybe_unused]] const int ended = std::system(command.c_str());
    std::vector<double> timings;
    std::ifstream text(path);
    for (double us = 0; text >> us;)
        timings.push_back(us);
    unlink(path);
    if (timings.size() < 10)
        throw std::runtime_error("mbpoll made too few requests to measure");
    // Its first request pays for the connection's start.
    timings.erase(timings.begin());
    return timings;
}

// Whichever goes first in a run may pay for what the other left behind, so the two take turns
// at going first.
void measureInTurn(int run, SideBySide& figure, const std::function<void()>& ours,
                   const std::function<void()>& bare)
{
    if (run % 2 == 0)
        figure.ours.push_back(perCallUs(readsPerRun, ours));
    figure.bare.push_back(perCallUs(readsPerRun, bare));
    if (run % 2 == 1)
        figure.ours.push_back(perCallUs(readsPerRun, ours));
}

double requestsPerRead(const FastModbusPeer& server, const std::function<void()>& read)
{
    const long before = server.requests();
    for (int made = 0; made < readsPerRun; ++made)
        read();
    return static_cast<double>(server.requests() - before) / readsPerRun;
}

std::string backplane(int port)
{
    return "[slot.0]\ntransport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + std::to_string(port) +
           "\nunit = 1\nchannels = 8\nformat = \"float32_abcd\"\n";
}

std::vector<uint16_t> floatRegisters()
{
    std::vector<uint16_t> registers;
    for (int channel = 0; channel < channels; ++channel) {
        const float value = 1.5f + static_cast<float>(channel);
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        registers.push_back(static_cast<uint16_t>(bits >> 16));
        registers.push_back(static_cast<uint16_t>(bits & 0xFFFF));
    }
    return registers;
}

} // namespace

ModbusFigures modbusReadsUs()
{
    const FastModbusPeer server(floatRegisters());
    const int port = server.port();
    const BackplaneFile file(backplane(port));
    // As on a controller, the file has been in place for a while: the library reads a file
    // again at each open while it is too new for the file system's clock to tell changes apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    ModbusFigures figures;
    figures.requestsPerReadAi = requestsPerRead(server, programReadAi);
    figures.requestsPerReadAll = requestsPerRead(server, programReadAll);
    BareConnection bare(port);
    for (int run = 0; run < runs; ++run) {
        measureInTurn(run, figures.readAi, programReadAi, [&] { bare.read(2); });
        measureInTurn(run, figures.readAll, programReadAll, [&] { bare.read(2 * channels); });
    }
    figures.libraryConnections = server.connections() - 1;
    figures.againstMbpollRequest.bare = mbpollRequestsUs(port);
    for (int run = 0; run < runs; ++run) {
        figures.againstMbpollRequest.ours.push_back(perCallUs(readsPerRun, programReadAi));
        figures.againstMbpollRun.ours.push_back(perCallUs(readsPerRun, programReadAi));
        figures.againstMbpollRun.bare.push_back(
            perCallUs(mbpollRunsPerRun, [port] { mbpollRun(port); }));
    }
    return figures;
}

} // namespace bench
