/*
 * Opens a serial line through libmodbus, applies the RS-485 and RTS settings, and clears input
 * left on it. Opening connects first, then checks the descriptor, then sets the modes, and a
 * failure at any step frees the context and leaves the reason in the caller's string. The two
 * input-dropping functions work on the bare descriptor, one at once and one over time.
 */
#include "serial_line.h"
#include "descriptor_limit.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace pacsdk
{

namespace
{

// Reads errno, so it must be called before anything else can change it.
std::string failure(const LinkSettings& settings, const char* what)
{
    return std::string(what) + " " + settings.device + ": " + std::strerror(errno);
}

// libmodbus sets RTS without looking at the result, so whether the line has an RTS signal
// at all is asked first.
bool has_rts(int line)
{
    int signals = 0;
    return ioctl(line, TIOCMGET, &signals) == 0;
}

bool set_up_rs485(modbus_t* line, const LinkSettings& settings, std::string& why)
{
    if (settings.rs485 && modbus_rtu_set_serial_mode(line, MODBUS_RTU_RS485) != 0) {
        why = failure(settings, "cannot switch to RS-485 mode:");
        return false;
    }
    if (settings.rts == RtsControl::none)
        return true;
    if (!has_rts(modbus_get_socket(line))) {
        why = failure(settings, "cannot drive RTS of");
        return false;
    }
    const int mode = settings.rts == RtsControl::up ? MODBUS_RTU_RTS_UP : MODBUS_RTU_RTS_DOWN;
    if (modbus_rtu_set_rts(line, mode) != 0 ||
        modbus_rtu_set_rts_delay(line, settings.rts_delay_us) != 0) {
        why = failure(settings, "cannot drive RTS of");
        return false;
    }
    return true;
}

bool set_up(modbus_t* line, const LinkSettings& settings, std::string& why)
{
    if (modbus_connect(line) != 0) {
        why = failure(settings, "cannot open");
        return false;
    }
    // Both steps need the descriptor that the connect opened, and the second is skipped when the
    // first refuses it.
    return usable_with_select(modbus_get_socket(line), why) && set_up_rs485(line, settings, why);
}

} // namespace

modbus_t* open_serial_line(const LinkSettings& settings, std::string& why)
{
    modbus_t* line = modbus_new_rtu(settings.device.c_str(), settings.baud, settings.parity,
                                    settings.data_bits, settings.stop_bits);
    if (line == nullptr) {
        why = failure(settings, "cannot set up");
        return nullptr;
    }
    if (!set_up(line, settings, why)) {
        modbus_close(line);
        modbus_free(line);
        return nullptr;
    }
    discard_serial_input(modbus_get_socket(line));
    return line;
}

void discard_serial_input(int line)
{
    tcflush(line, TCIFLUSH);
    std::array<char, 256> dropped{};
    // Ends when read returns 0 or fails, so the descriptor must be non-blocking, or an empty line
    // would hold the call here.
    while (read(line, dropped.data(), dropped.size()) > 0) {
    }
}

void drain_until_quiet(int line, std::chrono::steady_clock::time_point heard,
                       std::chrono::microseconds quiet, std::chrono::steady_clock::time_point end)
{
    std::array<char, 256> dropped{};
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        // Each byte heard moves this moment later, but never beyond the end, so a device that
        // keeps sending cannot hold the caller.
        const auto quiet_at = std::min(heard + quiet, end);
        if (now >= quiet_at)
            return;
        pollfd readable{line, POLLIN, 0};
        // Rounded up, because 0.4 ms cut down to 0 would make poll return at once and the loop
        // spin; the wait may thus overrun by under a millisecond.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(quiet_at - now);
        const int ready = poll(&readable, 1, static_cast<int>(wait.count()));
        if (ready < 0 && errno != EINTR)
            return;
        if (ready > 0) {
            if (read(line, dropped.data(), dropped.size()) <= 0)
                return;
            heard = std::chrono::steady_clock::now();
        }
    }
}

std::chrono::microseconds frame_gap(const LinkSettings& settings)
{
    // Start bit, data bits, optional parity bit and stop bits: 8N1 gives 10, 8E1 gives 11.
    const int bits = 1 + settings.data_bits + (settings.parity == 'N' ? 0 : 1) + settings.stop_bits;
    // 35 tenths of a character, in microseconds: 10 bits at 9600 baud give 3645, raised to 20000
    // below, while 11 bits at 1200 baud give 32083, which stands.
    const std::chrono::microseconds three_and_a_half(35 * bits * 100000 / settings.baud);
    return std::max(three_and_a_half, std::chrono::microseconds(std::chrono::milliseconds(20)));
}

} // namespace pacsdk
