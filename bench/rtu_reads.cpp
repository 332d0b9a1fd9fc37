// Reads over a serial line with wire time: the library as the program calls it (open, one
// read, close) against a bare libmodbus RTU client that waits Modbus RTU's gap from the end of
// the last answer it received before each request, each on a device of its own that takes as
// long as a line of that baud rate. And a failed read of a silent device against its timeout,
// and the read right after a failed one.
#include "measurements.h"

#include "PACSDK.h"
#include "backplane_file.h"
#include "wire_time_rtu_device.h"

#include <chrono>
#include <modbus.h>
#include <stdexcept>
#include <thread>

namespace bench
{

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int bitsPerCharacter = 10; // 8N1
constexpr int channels = 8;

std::string rtuSlot(const std::string& device, int baud, int timeoutMs)
{
    return "[slot.0]\ntransport = \"rtu\"\ndevice = \"" + device +
           "\"\nbaud = " + std::to_string(baud) +
           "\nunit = 1\nchannels = " + std::to_string(channels) +
           "\nformat = \"float32_abcd\"\ntimeout_ms = " + std::to_string(timeoutMs) + "\n";
}

// As each command of the program does: open, one read, close.
bool programReadAi()
{
    float value = 0;
    HANDLE port = uart_Open("");
    const bool read = pac_ReadAI(port, 0, 0, channels, &value);
    uart_Close(port);
    return read;
}

std::chrono::microseconds specificationGap(int baud)
{
    if (baud > 19200)
        return std::chrono::microseconds(1750);
    return std::chrono::microseconds(35 * bitsPerCharacter * 100000 / baud + 1);
}

// The same request by hand: one line kept open, the gap kept from the end of the last answer.
class BareRtuClient
{
public:
    BareRtuClient(const std::string& device, int baud, int timeoutMs)
        : m_context(modbus_new_rtu(device.c_str(), baud, 'N', 8, 1)), m_gap(specificationGap(baud))
    {
        modbus_set_slave(m_context, 1);
        modbus_set_response_timeout(m_context, static_cast<uint32_t>(timeoutMs / 1000),
                                    static_cast<uint32_t>(timeoutMs % 1000 * 1000));
        if (modbus_connect(m_context) != 0)
            throw std::runtime_error("bare libmodbus cannot open " + device);
    }
    ~BareRtuClient()
    {
        modbus_close(m_context);
        modbus_free(m_context);
    }
    BareRtuClient(const BareRtuClient&) = delete;
    BareRtuClient& operator=(const BareRtuClient&) = delete;

    bool read()
    {
        std::this_thread::sleep_until(m_lastAnswer + m_gap);
        uint16_t registers[2];
        const bool read = modbus_read_input_registers(m_context, 0, 2, registers) == 2;
        m_lastAnswer = Clock::now();
        return read;
    }

private:
    modbus_t* m_context;
    std::chrono::microseconds m_gap;
    Clock::time_point m_lastAnswer{};
};

double perReadUs(int reads, const std::function<bool()>& read)
{
    return perCallUs(reads, [&] {
        if (!read())
            throw std::runtime_error("RTU read failed");
    });
}

SideBySide backToBack(int baud, int readsPerRound)
{
    const WireTimeRtuDevice ours(baud, bitsPerCharacter);
    const WireTimeRtuDevice bare(baud, bitsPerCharacter);
    const BackplaneFile file(rtuSlot(ours.path(), baud, 1000));
    BareRtuClient client(bare.path(), baud, 1000);
    programReadAi();
    SideBySide figure;
    for (int round = 0; round < runs; ++round) {
        if (round % 2 == 0)
            figure.ours.push_back(perReadUs(readsPerRound, programReadAi) / 1000);
        figure.bare.push_back(perReadUs(readsPerRound, [&] { return client.read(); }) / 1000);
        if (round % 2 == 1)
            figure.ours.push_back(perReadUs(readsPerRound, programReadAi) / 1000);
    }
    return figure;
}

double failedReadMs(const std::function<bool()>& read)
{
    const auto started = Clock::now();
    if (read())
        throw std::runtime_error("a silent device answered");
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// In milliseconds. Between two failed reads the person reads the message box: the line's
// wait after a failure is over before the next one.
SideBySide failedRead(int timeoutMs)
{
    const WireTimeRtuDevice ours(9600, bitsPerCharacter, true);
    const WireTimeRtuDevice bare(9600, bitsPerCharacter, true);
    const BackplaneFile file(rtuSlot(ours.path(), 9600, timeoutMs));
    BareRtuClient client(bare.path(), 9600, timeoutMs);
    SideBySide figure;
    for (int round = 0; round < failedRounds; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        figure.ours.push_back(failedReadMs(programReadAi));
        figure.bare.push_back(failedReadMs([&] { return client.read(); }));
    }
    return figure;
}

// The read right after a failed one, the device answering again: the library first waits out
// the failed read's timeout once more for a late answer, bare libmodbus does not wait.
double readAfterFailureMs(WireTimeRtuDevice& device, const std::function<bool()>& read)
{
    device.setSilent(true);
    failedReadMs(read);
    device.setSilent(false);
    const auto started = Clock::now();
    if (!read())
        throw std::runtime_error("RTU read after a failed one failed");
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

SideBySide afterFailure(int timeoutMs)
{
    WireTimeRtuDevice ours(115200, bitsPerCharacter);
    WireTimeRtuDevice bare(115200, bitsPerCharacter);
    const BackplaneFile file(rtuSlot(ours.path(), 115200, timeoutMs));
    BareRtuClient client(bare.path(), 115200, timeoutMs);
    SideBySide figure;
    for (int round = 0; round < failedRounds; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        if (round % 2 == 0)
            figure.ours.push_back(readAfterFailureMs(ours, programReadAi));
        figure.bare.push_back(readAfterFailureMs(bare, [&] { return client.read(); }));
        if (round % 2 == 1)
            figure.ours.push_back(readAfterFailureMs(ours, programReadAi));
    }
    return figure;
}

} // namespace

RtuFigures rtuReadsMs()
{
    RtuFigures figures;
    figures.fast = backToBack(115200, 100);
    figures.slow = backToBack(9600, 20);
    for (const int timeoutMs : {100, 500, 1500})
        figures.failed.push_back(failedRead(timeoutMs));
    for (const int timeoutMs : {100, 500})
        figures.afterFailure.push_back(afterFailure(timeoutMs));
    return figures;
}

} // namespace bench
