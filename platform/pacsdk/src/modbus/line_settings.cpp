// The kernel's own termios structures: glibc's <termios.h> has no termios2 and cannot be
// included beside them.
#include "modbus/line_settings.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cstring>
#include <sys/ioctl.h>

namespace pacsdk
{

namespace
{

// Both are copied whole into the 64 bytes of m_bytes; a larger one would overrun it, so the build
// stops instead.
static_assert(sizeof(struct termios2) <= 64 && sizeof(struct termios) <= 64);

template <class Settings> bool same_as_now(int line, const Settings& kept, unsigned long get)
{
    // Zeroed first, as the kept copy was, so that bytes the kernel leaves unwritten compare equal.
    // A failed ioctl counts as a difference, so put_back then tries to set the line.
    Settings now{};
    return ioctl(line, get, &now) == 0 && std::memcmp(&now, &kept, sizeof now) == 0;
}

} // namespace

LineSettingsKept::LineSettingsKept(int line)
{
    struct termios2 settings2 {
    };
    struct termios settings {
    };
    // When both calls fail, m_kept stays false and put_back leaves the line alone.
    if (ioctl(line, TCGETS2, &settings2) == 0) {
        std::memcpy(m_bytes.data(), &settings2, sizeof settings2);
        m_termios2 = true;
        m_kept = true;
    } else if (ioctl(line, TCGETS, &settings) == 0) {
        std::memcpy(m_bytes.data(), &settings, sizeof settings);
        m_kept = true;
    }
}

void LineSettingsKept::put_back(int line) const
{
    if (!m_kept)
        return;
    // The bytes must be read back as the structure that filled them, since the two layouts differ.
    if (m_termios2) {
        struct termios2 kept {
        };
        std::memcpy(&kept, m_bytes.data(), sizeof kept);
        if (!same_as_now(line, kept, TCGETS2))
            ioctl(line, TCSETS2, &kept);
        return;
    }
    struct termios kept {
    };
    std::memcpy(&kept, m_bytes.data(), sizeof kept);
    if (!same_as_now(line, kept, TCGETS))
        ioctl(line, TCSETS, &kept);
}

} // namespace pacsdk
