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
constexpr int channels = 8;
// Both sides poll every 10 ms, as `mbpoll -l 10` does.
constexpr auto pollEvery = std::chrono::milliseconds(10);
constexpr int pacedReadsPerRound = 100;
constexpr int pacedRounds = 5;
constexpr int pacedChannels[] = {1, 8, 32};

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

std::string mbpollCommand(int port, int floats, const std::string& options)
{
    return "mbpoll -m tcp -a 1 -t 3:float -0 -r 0 -c " + std::to_string(floats) + " " + options +
           " -p " + std::to_string(port) + " 127.0.0.1 > /dev/null";
}

// A client run with a timing shim preloaded, which writes the microseconds of each request to
// the file its variable names; the first request, which pays for the connection, is left out.
std::vector<double> shimmedTimingsUs(const char* fileVariable, const char* shim,
                                     const std::string& client)
{
    char path[] = "/tmp/request-timing-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0)
        throw std::runtime_error("no file for the request timings");
    close(file);
    const std::string command =
        std::string(fileVariable) + "=" + path + " LD_PRELOAD=" + shim + " " + client;
    [[maybe_unused]] const int ended = std::system(command.c_str());
    std::vector<double> timings;
    std::ifstream text(path);
    for (double us = 0; text >> us;)
        timings.push_back(us);
    unlink(path);
    if (timings.size() < 10)
        throw std::runtime_error("too few requests to measure: " + client);
    timings.erase(timings.begin());
    return timings;
}

// mbpoll polling every 10 ms on its one connection, timed around its own request function: the
// microseconds of each of its requests, its sleeps left out.
std::vector<double> mbpollRequestsUs(int port, int floats)
{
    return shimmedTimingsUs("MBPOLL_TIMING_FILE", MBPOLL_TIMING_SHIM,
                            "timeout -s INT 1.2 " + mbpollCommand(port, floats, "-l 10"));
}

// A client polling every 10 ms, timed from each request's send to its answer's last receive.
std::vector<double> shimmedRequestsUs(const std::string& client)
{
    return shimmedTimingsUs("REQUEST_TIMING_FILE", REQUEST_TIMING_SHIM, client);
}

std::string watchCommand()
{
    return PACSDK_TOOL " watch 2 --interval 10 --count 100 > /dev/null 2>&1";
}

double requestsPerRead(const FastModbusPeer& server, const std::function<void()>& read)
{
    const long before = server.requests();
    for (int made = 0; made < readsPerRun; ++made)
        read();
    return static_cast<double>(server.requests() - before) / readsPerRun;
}

// Slot 0 of eight channels, and slots 1 to 3 of 1, 8 and 32 for the paced reads.
std::string backplane(int port)
{
    std::string text;
    const int counts[] = {channels, pacedChannels[0], pacedChannels[1], pacedChannels[2]};
    for (int slot = 0; slot < 4; ++slot)
        text += "[slot." + std::to_string(slot) + "]\ntransport = \"tcp\"\nhost = \"127.0.0.1\"\n" +
                "port = " + std::to_string(port) +
                "\nunit = 1\nchannels = " + std::to_string(counts[slot]) +
                "\nformat = \"float32_abcd\"\n";
    return text;
}

// The microseconds of each command, one every 10 ms, reading the slot's channels in one
// request as mbpoll reads its floats; the sleeps left out.
std::vector<double> pacedReadsUs(int16_t slot)
{
    std::vector<double> samples;
    for (int made = 0; made < pacedReadsPerRound; ++made) {
        std::this_thread::sleep_for(pollEvery);
        float values[32] = {};
        int32_t count = 0;
        const auto started = std::chrono::steady_clock::now();
        HANDLE port = uart_Open("");
        const bool read = pac_ReadAIAllExt(port, slot, values, 32, &count);
        uart_Close(port);
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - started;
        if (!read)
            throw std::runtime_error("paced Read AI All failed");
        samples.push_back(took.count());
    }
    return samples;
}

std::vector<uint16_t> floatRegisters()
{
    std::vector<uint16_t> registers;
    for (int channel = 0; channel < 32; ++channel) {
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
    letBackplaneFileSettle();
    ModbusFigures figures;
    figures.requestsPerReadAi = requestsPerRead(server, programReadAi);
    figures.requestsPerReadAll = requestsPerRead(server, programReadAll);
    BareConnection bare(port);
    for (int run = 0; run < runs; ++run) {
        inTurn(run, figures.readAi, readsPerRun, programReadAi, [&] { bare.read(2); });
        inTurn(run, figures.readAll, readsPerRun, programReadAll, [&] { bare.read(2 * channels); });
    }
    figures.libraryConnections = server.connections() - 1;
    for (std::size_t size = 0; size < std::size(pacedChannels); ++size) {
        SideBySide& figure = figures.pacedAgainstMbpoll.emplace_back();
        const auto slot = static_cast<int16_t>(size + 1);
        for (int round = 0; round < pacedRounds; ++round) {
            const auto append = [](std::vector<double>& to, const std::vector<double>& samples) {
                to.insert(to.end(), samples.begin(), samples.end());
            };
            if (round % 2 == 0)
                append(figure.ours, pacedReadsUs(slot));
            append(figure.bare, mbpollRequestsUs(port, pacedChannels[size]));
            if (round % 2 == 1)
                append(figure.ours, pacedReadsUs(slot));
        }
    }
    const std::string mbpoll = "timeout -s INT 1.2 " + mbpollCommand(port, channels, "-l 10");
    for (int round = 0; round < pacedRounds; ++round) {
        const auto append = [](std::vector<double>& to, const std::vector<double>& samples) {
            to.insert(to.end(), samples.begin(), samples.end());
        };
        if (round % 2 == 0)
            append(figures.watchAgainstMbpoll.ours, shimmedRequestsUs(watchCommand()));
        append(figures.watchAgainstMbpoll.bare, shimmedRequestsUs(mbpoll));
        if (round % 2 == 1)
            append(figures.watchAgainstMbpoll.ours, shimmedRequestsUs(watchCommand()));
    }
    return figures;
}

} // namespace bench
