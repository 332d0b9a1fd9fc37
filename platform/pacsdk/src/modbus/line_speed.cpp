// The kernel's own termios structures: glibc's <termios.h> has no termios2 and cannot be
// included beside them.
#include "modbus/line_speed.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>

namespace pacsdk
{

namespace
{

constexpr int fallback_baud = 9600;

// libmodbus found a B constant for the rate unless it fell back to 9600 for another one.
bool set_by_libmodbus(int line, int baud)
{
    struct termios settings {
    };
    return baud == fallback_baud || ioctl(line, TCGETS, &settings) != 0 ||
           (settings.c_cflag & CBAUD) != B9600;
}

} // namespace

Result<> set_line_speed(int line, int baud, const std::string& device)
{
    if (set_by_libmodbus(line, baud))
        return {};
    struct termios2 settings {
    };
    if (ioctl(line, TCGETS2, &settings) == 0) {
        settings.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
        settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
        settings.c_ispeed = static_cast<speed_t>(baud);
        settings.c_ospeed = static_cast<speed_t>(baud);
        if (ioctl(line, TCSETS2, &settings) == 0)
            return {};
    }
    const int error = errno;
    return failed_with_errno("cannot set " + std::to_string(baud) + " baud on " + device, error);
}

} // namespace pacsdk
