// A serial line's settings as this program set them, to be put back where another program on
// the same line changed them meanwhile: a program that closes the line puts back what it
// found there, which may not be what this one set.
#pragma once

#include <array>
#include <cstddef>

namespace pacsdk
{

class LineSettingsKept
{
public:
    // What the line is set to now.
    explicit LineSettingsKept(int line);

    // Sets the line as it was when kept, where it differs now.
    void put_back(int line) const;

private:
    // The kernel's termios2, or its older termios where the line (or an emulator) has no
    // termios2; held as bytes, since glibc's <termios.h> cannot be included beside them.
    std::array<unsigned char, 64> m_bytes{};
    bool m_termios2 = false;
    bool m_kept = false;
};

} // namespace pacsdk
