// The 8-bit code page is Latin-1: every character up to U+00FF converts to the byte of its
// own value and back, and a character beyond it has no one-byte form.
#include <windows.h>

#include <gtest/gtest.h>
#include <string>

namespace
{

struct Conversion {
    const char* what;
    std::u16string wide;
    // What wcstombs stores before the terminating zero or the first character it cannot convert.
    std::string narrow;
    size_t result;
};

const size_t noOneByteForm = static_cast<size_t>(-1);

const Conversion conversions[] = {
    {"ASCII", u"Read 7", "Read 7", 6},
    {"accented letters", u"\u00E9t\u00E9", "\xE9t\xE9", 3},
    {"the top half's ends", u"\u0080\u00A0\u00FF", "\x80\xA0\xFF", 3},
    {"the first character past Latin-1", u"a\u0100b", "a", noOneByteForm},
    {"the euro sign", u"5\u20AC", "5", noOneByteForm},
    {"a surrogate pair", u"x\U0001F600", "x", noOneByteForm},
    {"nothing", u"", "", 0},
};

TEST(Latin1, WideTextConvertsByteForCharacterUpToU00FF)
{
    for (const Conversion& conversion : conversions) {
        SCOPED_TRACE(conversion.what);
        char narrow[16] = {};
        EXPECT_EQ(wcstombs(narrow, conversion.wide.c_str(), sizeof(narrow) - 1), conversion.result);
        EXPECT_EQ(std::string(narrow), conversion.narrow);
        EXPECT_EQ(wcstombs(nullptr, conversion.wide.c_str(), 0), conversion.result)
            << "counting without a buffer";
    }
}

TEST(Latin1, EveryByteConvertsToTheCharacterOfItsValue)
{
    std::string narrow;
    for (int byte = 1; byte <= 0xFF; ++byte)
        narrow.push_back(static_cast<char>(byte));
    const int length = MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, nullptr, 0);
    ASSERT_EQ(length, 0xFF + 1);
    std::u16string wide(static_cast<size_t>(length), u'\0');
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, wide.data(), length), length);
    for (int byte = 1; byte <= 0xFF; ++byte)
        EXPECT_EQ(wide[static_cast<size_t>(byte - 1)], byte);
    EXPECT_EQ(wide.back(), u'\0');
}

} // namespace
