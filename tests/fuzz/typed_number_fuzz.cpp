// Any text typed into the channel or total-channels box: the parse never reads past the
// 16-byte buffer, agrees with the C library's rule on every text of plain ASCII, and the
// number reaches the library as its low 16 bits.
#include "TypedNumber.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The text as the edit box holds it: the input's 16-bit units up to the first zero.
std::vector<WCHAR> textOf(const uint8_t* data, size_t size)
{
    std::vector<WCHAR> text(size / 2 + 1, u'\0');
    for (size_t unit = 0; unit < size / 2; ++unit)
        std::memcpy(&text[unit], data + 2 * unit, sizeof(WCHAR));
    return text;
}

bool isAscii(const std::vector<WCHAR>& text)
{
    for (WCHAR unit : text) {
        if (unit >= 0x80)
            return false;
    }
    return true;
}

bool isCSpace(WCHAR c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The rule written out on its own: the first 15 characters, white space, a sign, the digits,
// and the nearest 32-bit value when the number is larger.
int expectedNumber(const WCHAR* text)
{
    size_t at = 0;
    const size_t end = std::min<size_t>(std::char_traits<char16_t>::length(text), 15);
    while (at < end && isCSpace(text[at]))
        ++at;
    const bool negative = at < end && text[at] == u'-';
    if (at < end && (text[at] == u'-' || text[at] == u'+'))
        ++at;
    long long number = 0;
    for (; at < end && text[at] >= u'0' && text[at] <= u'9'; ++at)
        number = std::min<long long>(number * 10 + (text[at] - u'0'), 1LL << 40);
    number = negative ? -number : number;
    return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

// Two's complement by arithmetic, apart from the cast the program uses.
int16_t low16(int number)
{
    const long long low = ((static_cast<long long>(number) % 65536) + 65536) % 65536;
    return static_cast<int16_t>(low >= 32768 ? low - 65536 : low);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<WCHAR> text = textOf(data, size);
    char buffer[TYPED_NUMBER_BUFFER];
    const int number = ParseTypedNumber(text.data(), buffer);
    if (buffer[TYPED_NUMBER_BUFFER - 1] != '\0')
        std::abort();
    if (isAscii(text) && number != expectedNumber(text.data()))
        std::abort();
    if (static_cast<int16_t>(number) != low16(number))
        std::abort();
    return 0;
}
