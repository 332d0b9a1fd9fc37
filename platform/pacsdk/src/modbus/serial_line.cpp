/*
 * Opens a serial line through libmodbus and takes unwanted input off it. Opening runs as a chain
 * of steps, where the first failure ends the chain and frees the context. Both timed drains repeat
 * one wait and one read, and differ in what ends them: a stretch of silence, or a fixed time. No
 * state is kept here: the caller passes in when the line was last heard and gets the newer time
 * back.
 */
#include "modbus/serial_line.h"
#include "common/interrupted.h"
#include "modbus/line_speed.h"
#include "net/descriptor_limit.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace pacsdk
{

namespace
{

tl::unexpected<Failure> failure(const LinkSettings& settings, const char* what)
{
    // Taken before the text is built, since allocating the string may change errno.
    const int error = errno;
    return failed_with_errno(std::string(what) + " " + settings.device, error);
}

// libmodbus sets RTS without looking at the result, so whether the line has an RTS signal
// at all is asked first.
bool has_rts(int line)
{
    int signals = 0;
    return ioctl(line, TIOCMGET, &signals) == 0;
}

Result<> set_up_rs485(modbus_t* line, const LinkSettings& settings)
{
    if (settings.rs485 && modbus_rtu_set_serial_mode(line, MODBUS_RTU_RS485) != 0)
        return failure(settings, "cannot switch to RS-485 mode:");
    if (settings.rts == RtsControl::none)
        return {};
    if (!has_rts(modbus_get_socket(line)))
        return failure(settings, "cannot drive RTS of");
    const int mode = settings.rts == RtsControl::up ? MODBUS_RTU_RTS_UP : MODBUS_RTU_RTS_DOWN;
    if (modbus_rtu_set_rts(line, mode) != 0 ||
        modbus_rtu_set_rts_delay(line, settings.rts_delay_us) != 0)
        return failure(settings, "cannot drive RTS of");
    return {};
}

Result<> set_up(modbus_t* line, const LinkSettings& settings)
{
    // Connecting comes first because the later steps work on the open descriptor.
    if (modbus_connect(line) != 0)
        return failure(settings, "cannot open");
    const int descriptor = modbus_get_socket(line);
    // Each step runs only if the one before it succeeded, so the first error is the one reported.
    return usable_with_select(descriptor)
        .and_then([&] { return set_line_speed(descriptor, settings.baud, settings.device); })
        .and_then([&] { return set_up_rs485(line, settings); });
}

} // namespace

Result<modbus_t*> open_serial_line(const LinkSettings& settings)
{
    modbus_t* line = modbus_new_rtu(settings.device.c_str(), settings.baud, settings.parity,
                                    settings.data_bits, settings.stop_bits);
    if (line == nullptr)
        return failure(settings, "cannot set up");
    if (Result<> set = set_up(line, settings); !set) {
        // The error was already built with its errno, so closing cannot alter it. modbus_free does
        // not close the line, hence both calls.
        modbus_close(line);
        modbus_free(line);
        return tl::unexpected(std::move(set.error()));
    }
    // What the line holds is taken off it before each request, in the exchange's turn: another
    // program may be in the middle of an answer now.
    return line;
}

void discard_serial_input(int line)
{
    tcflush(line, TCIFLUSH);
    std::array<char, 256> dropped{};
    // Ends at the first read that brings nothing or fails, so the descriptor must not block.
    while (read(line, dropped.data(), dropped.size()) > 0) {
    }
}

namespace
{

using Clock = std::chrono::steady_clock;

enum class Heard { something, nothing, line_gone };

// Waits for input until `until` and drops what came.
Heard drop_input_until(int line, Clock::time_point until)
{
    pollfd readable{line, POLLIN, 0};
    // To the microsecond: above 19,200 baud the gap is 1.75 ms.
    const int ready = wait_for_events(readable, until);
    if (ready < 0)
        return Heard::line_gone;
    if (ready == 0)
        return Heard::nothing;
    std::array<char, 256> dropped{};
    const ssize_t got =
        again_if_interrupted([&] { return read(line, dropped.data(), dropped.size()); });
    // Input was announced, so a read without bytes means the line hung up or failed.
    return got > 0 ? Heard::something : Heard::line_gone;
}

} // namespace

Clock::time_point drain_until_quiet(int line, Clock::time_point heard,
                                    std::chrono::microseconds quiet, Clock::time_point end)
{
    for (;;) {
        // Each byte heard moves the goal: with a quiet time of 1750 us, a byte at 1000 us puts it
        // at 2750 us, though never past the end.
        const auto quiet_at = std::min(heard + quiet, end);
        if (Clock::now() >= quiet_at)
            return heard;
        const Heard got = drop_input_until(line, quiet_at);
        // Going on would spin, since poll reports a lost line at once.
        if (got == Heard::line_gone)
            return heard;
        if (got == Heard::something)
            heard = Clock::now();
    }
}

Clock::time_point drain_until(int line, Clock::time_point heard, Clock::time_point end)
{
    // Silence does not end this loop early: each wait lasts until the end or the next input.
    while (Clock::now() < end) {
        const Heard got = drop_input_until(line, end);
        if (got == Heard::line_gone)
            return heard;
        if (got == Heard::something)
            heard = Clock::now();
    }
    return heard;
}

} // namespace pacsdk
