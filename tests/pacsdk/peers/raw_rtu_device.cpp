#include "raw_rtu_device.h"

// The kernel's termios2, which tells any rate; glibc's <termios.h> cannot be included beside it.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace
{

constexpr std::size_t request_length = 8;

// The rate of a line's B constant, none for one not in the table.
std::optional<unsigned> rate_of_constant(tcflag_t constant)
{
    static constexpr std::pair<tcflag_t, unsigned> rates[] = {
        {B1200, 1200},     {B2400, 2400},     {B4800, 4800},     {B9600, 9600},
        {B19200, 19200},   {B38400, 38400},   {B57600, 57600},   {B115200, 115200},
        {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
    };
    for (const auto& [value, rate] : rates)
        if (value == constant)
            return rate;
    return std::nullopt;
}

} // namespace

RawRtuDevice::RawRtuDevice(Misbehaviour first, std::chrono::milliseconds delay)
    : m_first(first), m_delay(delay)
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
        ptsname(m_master) == nullptr || pipe2(m_stop, O_CLOEXEC) != 0)
        throw std::runtime_error("no pseudo-terminal for the raw RTU device");
    m_path = ptsname(m_master);
    m_thread = std::thread([this] { serve(); });
}

RawRtuDevice::~RawRtuDevice()
{
    close(m_stop[1]);
    m_thread.join();
    close(m_stop[0]);
    close(m_master);
}

void RawRtuDevice::serve()
{
    for (;;) {
        pollfd watched[] = {{m_stop[0], POLLIN, 0}, {m_master, POLLIN, 0}};
        // A device answers one request at a time: the next one waits on the line until the
        // late answer has gone out.
        poll(watched, m_late_answer.empty() ? 2 : 1, 5);
        if (watched[0].revents != 0)
            return;
        send_due();
        // While the library has the line closed the master side only reports a hang-up.
        if ((watched[1].revents & POLLIN) != 0)
            take_input();
    }
}

void RawRtuDevice::take_input()
{
    uint8_t chunk[256];
    const ssize_t got = read(m_master, chunk, sizeof chunk);
    if (got <= 0)
        return;
    m_input.insert(m_input.end(), chunk, chunk + got);
    // Bytes that make no request are passed over one at a time, as a device hunts for the
    // next frame: a pseudo-terminal that no one has open echoes what the device sends.
    while (m_input.size() >= request_length) {
        std::vector<uint8_t> request(m_input.begin(), m_input.begin() + request_length);
        std::vector<uint8_t> checked(request.begin(), request.end() - 2);
        append_crc(checked);
        if (checked != request) {
            m_input.erase(m_input.begin());
            continue;
        }
        m_input.erase(m_input.begin(), m_input.begin() + request_length);
        answer(request);
    }
}

void RawRtuDevice::answer(const std::vector<uint8_t>& request)
{
    ++m_requests;
    const int unit = request[0];
    const int first = request[2] << 8 | request[3];
    const int count = request[4] << 8 | request[5];
    std::vector<uint8_t> reply = {static_cast<uint8_t>(unit)};
    const std::vector<uint8_t> pdu = answer_pdu(unit, first, count);
    reply.insert(reply.end(), pdu.begin(), pdu.end());
    append_crc(reply);
    const Misbehaviour now = m_first_answered ? Misbehaviour::none : m_first;
    m_first_answered = true;
    if (now == Misbehaviour::late) {
        m_late_answer = reply;
        m_late_due = Clock::now() + m_delay;
        return;
    }
    if (now == Misbehaviour::twice)
        reply = twice_over(reply);
    // A device answers its requests in order: one asked while a late answer is still to come
    // is answered right after it.
    if (!m_late_answer.empty()) {
        m_late_answer.insert(m_late_answer.end(), reply.begin(), reply.end());
        return;
    }
    [[maybe_unused]] const ssize_t written = write(m_master, reply.data(), reply.size());
    if (now == Misbehaviour::repeated_apart) {
        // The library has the first copy and may already send its next request meanwhile.
        std::this_thread::sleep_for(m_delay);
        [[maybe_unused]] const ssize_t again = write(m_master, reply.data(), reply.size());
    }
}

void RawRtuDevice::send_due()
{
    if (m_late_answer.empty() || Clock::now() < m_late_due)
        return;
    // A line closed meanwhile loses the answer, as a real line would.
    [[maybe_unused]] const ssize_t written =
        write(m_master, m_late_answer.data(), m_late_answer.size());
    m_late_answer.clear();
}

// The master side of a pseudo-terminal reports the settings of its other side.
std::optional<RawRtuDevice::LineSpeeds> RawRtuDevice::line_speeds() const
{
    struct termios2 settings {
    };
    if (ioctl(m_master, TCGETS2, &settings) == 0)
        return LineSpeeds{settings.c_ospeed, settings.c_ispeed};
    // qemu's user-mode emulation, which runs the armhf tests, does not pass termios2 on; the
    // older call tells the rates that have a B constant. An input rate of B0 is the output's.
    struct termios old {
    };
    if (ioctl(m_master, TCGETS, &old) != 0)
        return std::nullopt;
    const tcflag_t output = old.c_cflag & CBAUD;
    const tcflag_t input = (old.c_cflag >> IBSHIFT) & CBAUD;
    const std::optional<unsigned> output_rate = rate_of_constant(output);
    const std::optional<unsigned> input_rate = rate_of_constant(input == B0 ? output : input);
    if (!output_rate || !input_rate)
        return std::nullopt;
    return LineSpeeds{*output_rate, *input_rate};
}
