/*
 * Turns typed wide text into an int by way of 8-bit text in the caller's buffer.
 */
#include "TypedNumber.h"

#include <climits>
#include <cstdlib>
#include <cstring>

int ParseTypedNumber(LPCWSTR text, char (&buffer)[TYPED_NUMBER_BUFFER])
{
    memset(buffer, 0, sizeof(buffer));
    wcstombs(buffer, text, sizeof(buffer) - 1);
    // At most 15 characters are parsed, so the value always fits long long before it is clamped.
    const long long number = strtoll(buffer, nullptr, 10);
    if (number > INT_MAX)
        return INT_MAX;
    if (number < INT_MIN)
        return INT_MIN;
    return static_cast<int>(number);
}
