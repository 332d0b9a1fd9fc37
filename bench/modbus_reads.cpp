// Reads against a pymodbus server on loopback: the library as the program calls it, a bare
// libmodbus request for the same registers from this process, and mbpoll.
#include "measurements.h"

#include "PACSDK.h"
#include "backplane_file.h"
#include "modbus_server.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <modbus.h>
#include <stdexcept>

namespace bench
{

namespace
{

constexpr int readsPerRun = 200;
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

// The same work by hand: connect, read the registers, close, as the library must for a port
// that lives for one command.
void bareRead(int port, int registers)
{
    modbus_t* context = modbus_new_tcp("127.0.0.1", port);
    uint16_t values[2 * channels];
    modbus_set_slave(context, 1);
    modbus_set_response_timeout(context, 0, 500000);
    if (modbus_connect(context) != 0 ||
        modbus_read_input_registers(context, 0, registers, values) != registers)
        throw std::runtime_error("bare libmodbus read failed");
    modbus_close(context);
    modbus_free(context);
}

void mbpollRead(int port)
{
    const std::string command = "mbpoll -m tcp -a 1 -t 3:float -0 -r 0 -c 1 -1 -p " +
                                std::to_string(port) + " 127.0.0.1 > /dev/null";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("mbpoll failed");
}

// Whichever goes first in a run pays for what the server still has to tidy up from the run
// before, so the two take turns at going first.
void measureInTurn(int run, SideBySide& figure, const std::function<void()>& ours,
                   const std::function<void()>& bare)
{
    if (run % 2 == 0)
        figure.ours.push_back(perCallUs(readsPerRun, ours));
    figure.bare.push_back(perCallUs(readsPerRun, bare));
    if (run % 2 == 1)
        figure.ours.push_back(perCallUs(readsPerRun, ours));
}

double requestsPerRead(ModbusServer& server, const std::function<void()>& read)
{
    const int before = server.stats().requests;
    for (int made = 0; made < readsPerRun; ++made)
        read();
    return static_cast<double>(server.stats().requests - before) / readsPerRun;
}

std::string backplane(int port)
{
    return "[slot.0]\ntransport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + std::to_string(port) +
           "\nunit = 1\nchannels = 8\nformat = \"float32_abcd\"\n";
}

} // namespace

ModbusFigures modbusReadsUs()
{
    ModbusServer server("tcp", {unit_values(1, "float32_abcd", 0, {1.5, 2, 3, 4, 5, 6, 7, 8})});
    const int port = std::stoi(server.address());
    const BackplaneFile file(backplane(port));
    ModbusFigures figures;
    figures.requestsPerReadAi = requestsPerRead(server, programReadAi);
    figures.requestsPerReadAll = requestsPerRead(server, programReadAll);
    for (int run = 0; run < runs; ++run) {
        measureInTurn(run, figures.readAi, programReadAi, [port] { bareRead(port, 2); });
        measureInTurn(run, figures.readAll, programReadAll,
                      [port] { bareRead(port, 2 * channels); });
    }
    for (int run = 0; run < runs; ++run) {
        figures.againstMbpoll.ours.push_back(perCallUs(readsPerRun, programReadAi));
        figures.againstMbpoll.bare.push_back(
            perCallUs(mbpollRunsPerRun, [port] { mbpollRead(port); }));
    }
    return figures;
}

} // namespace bench
