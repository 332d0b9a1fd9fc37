#include "serial_line.h"
#include "descriptor_limit.h"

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
    while (read(line, dropped.data(), dropped.size()) > 0) {
    }
}

void drain_until_quiet(int line, std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    std::array<char, 256> dropped{};
    for (auto now = std::chrono::steady_clock::now(); now < end;
         now = std::chrono::steady_clock::now()) {
        const auto wait = std::min(quiet, std::chrono::ceil<std::chrono::milliseconds>(end - now));
        pollfd readable{line, POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(wait.count())) <= 0 ||
            read(line, dropped.data(), dropped.size()) <= 0)
            return;
    }
}

} // namespace pacsdk
