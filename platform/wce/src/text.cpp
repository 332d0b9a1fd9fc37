// Text conversions. The ANSI code page here is ISO 8859-1: every character up
// to U+00FF has the one-byte form of its own value, all others have none.
#include "refusal.h"

#include <windows.h>

#include <cstring>

namespace
{

constexpr WCHAR lastOneByteCharacter = 0x00FF;

} // namespace

size_t wcslen(const WCHAR* text)
{
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

// As the C run-time's wcstombs: stops at the terminating zero, which it
// copies only when there is room, or at a character with no one-byte form,
// where it returns (size_t)-1 after storing the bytes converted so far.
size_t wcstombs(char* narrow, const WCHAR* wide, size_t narrowMax)
{
    size_t written = 0;
    for (; wide[written] != 0; ++written) {
        if (wide[written] > lastOneByteCharacter)
            return static_cast<size_t>(-1);
        if (narrow) {
            if (written == narrowMax)
                return written;
            narrow[written] = static_cast<char>(wide[written]);
        }
    }
    if (narrow && written < narrowMax)
        narrow[written] = 0;
    return written;
}

int MultiByteToWideChar(UINT, DWORD, LPCSTR narrow, int narrowLength, LPWSTR wide, int wideSize)
{
    if (!narrow) {
        wce::refuse(__func__, "no text");
        return 0;
    }
    const size_t length =
        narrowLength < 0 ? std::strlen(narrow) + 1 : static_cast<size_t>(narrowLength);
    if (wideSize == 0)
        return static_cast<int>(length);
    if (!wide || static_cast<size_t>(wideSize) < length) {
        wce::refuse(__func__, "the buffer is too small");
        return 0;
    }
    for (size_t i = 0; i < length; ++i)
        wide[i] = static_cast<unsigned char>(narrow[i]);
    return static_cast<int>(length);
}
