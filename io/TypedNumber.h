// Numbers the user typed: the field's text as 8-bit text in a 16-byte
// buffer, parsed as a decimal integer.
#pragma once

#include <afxwin.h>

const size_t TYPED_NUMBER_BUFFER = 16;

// Parses as the C library's atoi does: leading white space, an optional sign,
// the digits up to the first other character, 0 when there is no digit.
// Only the first 15 bytes of the text are read, and a character without a
// one-byte form ends the text. A number outside the 32-bit range gives the
// nearest 32-bit value.
int ParseTypedNumber(LPCWSTR text, char (&buffer)[TYPED_NUMBER_BUFFER]);
