/*
 * Plays a Modbus RTU device on a pseudo-terminal, from a thread of its own. The constructor opens
 * the terminal and a stop pipe, then starts serve, which cuts the incoming bytes into requests and
 * notes when they began to arrive. From that moment answer works out when each byte of its reply
 * is due. The destructor ends the thread through the pipe.
 */
#include "wire_time_rtu_device.h"

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace bench
{

namespace
{

constexpr std::size_t requestLength = 8;

void appendCrc(std::vector<uint8_t>& frame)
{
    uint16_t crc = 0xFFFF;
    for (const uint8_t byte : frame) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
}

// Register r holds r + 1, whatever the function asked.
std::vector<uint8_t> answerTo(const std::vector<uint8_t>& request)
{
    const int count = request[4] << 8 | request[5];
    const int first = request[2] << 8 | request[3];
    // Two registers from 0 give a byte count of 4, the data 0 1 0 2 and, with the CRC, nine bytes.
    std::vector<uint8_t> answer = {request[0], request[1], static_cast<uint8_t>(2 * count)};
    for (int r = first; r < first + count; ++r) {
        answer.push_back(static_cast<uint8_t>((r + 1) >> 8));
        answer.push_back(static_cast<uint8_t>((r + 1) & 0xFF));
    }
    appendCrc(answer);
    return answer;
}

void sleepUntil(std::chrono::steady_clock::time_point when)
{
    std::this_thread::sleep_until(when);
}

} // namespace

WireTimeRtuDevice::WireTimeRtuDevice(int baud, int bitsPerCharacter, bool silent)
    : m_character(std::chrono::nanoseconds(1000000000LL * bitsPerCharacter / baud)),
      m_silent(silent)
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
        ptsname(m_master) == nullptr || pipe2(m_stop, O_CLOEXEC) != 0)
        throw std::runtime_error("no pseudo-terminal for the RTU device");
    m_path = ptsname(m_master);
    m_thread = std::thread([this] { serve(); });
}

WireTimeRtuDevice::~WireTimeRtuDevice()
{
    // Closing the write end makes poll report a hang-up on the read end, which ends serve; the
    // descriptors it uses are closed only after the join.
    close(m_stop[1]);
    m_thread.join();
    close(m_stop[0]);
    close(m_master);
}

void WireTimeRtuDevice::serve()
{
    std::vector<uint8_t> input;
    std::chrono::steady_clock::time_point firstByte;
    for (;;) {
        pollfd watched[] = {{m_stop[0], POLLIN, 0}, {m_master, POLLIN, 0}};
        poll(watched, 2, -1);
        if (watched[0].revents != 0)
            return;
        // With no slave side open, poll returns at once with a hang-up, so without the short wait
        // on the stop pipe alone this loop would spin.
        if ((watched[1].revents & POLLIN) == 0) {
            // The other side is closed: wait for it to open again.
            poll(watched, 1, 1);
            continue;
        }
        uint8_t chunk[256];
        const ssize_t got = read(m_master, chunk, sizeof chunk);
        if (got <= 0)
            continue;
        // A request that comes in pieces keeps the time of its first piece.
        if (input.empty())
            firstByte = std::chrono::steady_clock::now();
        input.insert(input.end(), chunk, chunk + got);
        while (input.size() >= requestLength) {
            const std::vector<uint8_t> request(input.begin(), input.begin() + requestLength);
            input.erase(input.begin(), input.begin() + requestLength);
            answer(request, firstByte);
            firstByte = std::chrono::steady_clock::now();
        }
    }
}

void WireTimeRtuDevice::answer(const std::vector<uint8_t>& request,
                               std::chrono::steady_clock::time_point heard)
{
    ++m_requests;
    if (m_silent)
        return;
    // The request has crossed the wire when its last character has.
    auto due = heard + static_cast<long>(requestLength) * m_character;
    // Due times add up from the start, so one late wake-up does not push back later bytes. At
    // 9,600 baud and 10 bits, a character takes about 1.04 ms and a nine-byte answer ends about
    // 17.7 ms after the request began.
    for (const uint8_t byte : answerTo(request)) {
        due += m_character;
        sleepUntil(due);
        [[maybe_unused]] const ssize_t written = write(m_master, &byte, 1);
    }
}

} // namespace bench
