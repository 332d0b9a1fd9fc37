// The executable's module: its file name, its string resources, and resource
// sets linked beside its own section.
#include <wce/resource_module.h>
#include <windows.h>

#include <QString>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

// Symbols at the two ends of the linked bytes. They are declared as arrays so that each name is
// itself an address, and the size is the difference of the two.
extern "C" const unsigned char wce_test_extra_resources_begin[];
extern "C" const unsigned char wce_test_extra_resources_end[];

namespace
{

HMODULE extraModule()
{
    return WceLoadResourceModule(wce_test_extra_resources_begin,
                                 wce_test_extra_resources_end - wce_test_extra_resources_begin);
}

std::u16string utf16(const std::string& utf8)
{
    return QString::fromUtf8(utf8).toStdU16String();
}

// Resource sets live in the executable's image, so their file is the executable.
TEST(ModuleFileName, IsTheRunningExecutable)
{
    // canonical resolves symbolic links, so the comparison is with the real path of the file.
    const std::u16string expected = utf16(std::filesystem::canonical(TEST_EXECUTABLE).string());
    for (HMODULE module : {HMODULE{nullptr}, GetModuleHandleW(nullptr), extraModule()}) {
        // The buffer has ten units more than the expected path, so a name that is too long shows
        // up instead of being cut to the right length.
        std::u16string path(expected.size() + 10, u'x');
        path.resize(GetModuleFileNameW(module, path.data(), path.size()));
        EXPECT_EQ(path, expected);
    }
}

TEST(ModuleFileName, TruncatesToTheBufferAsWin32Does)
{
    std::u16string full(4096, u'\0');
    const DWORD fullLength = GetModuleFileNameW(nullptr, full.data(), full.size());
    ASSERT_GT(fullLength, 4u);
    full.resize(fullLength);
    struct Case {
        DWORD size;
        DWORD result;
        size_t copied;
    };
    // A buffer of exactly fullLength gives the same result as one with room for the zero, yet
    // holds one unit less of the path, so the result must be compared with the size to notice a
    // cut. With size 4, three units and a zero are written and 4 is returned.
    for (const Case& c :
         {Case{fullLength + 1, fullLength, fullLength},
          Case{fullLength, fullLength, fullLength - 1}, Case{4, 4, 3}, Case{1, 1, 0}}) {
        SCOPED_TRACE(c.size);
        // One unit more than the call is told about, as a marker behind the end.
        std::u16string buffer(c.size + 1, u'#');
        EXPECT_EQ(GetModuleFileNameW(nullptr, buffer.data(), c.size), c.result);
        EXPECT_EQ(buffer.substr(0, c.copied), full.substr(0, c.copied));
        EXPECT_EQ(buffer[c.copied], u'\0');
        EXPECT_EQ(buffer[c.size], u'#') << "nothing written past the buffer";
    }
    WCHAR untouched = u'#';
    // With size 0 not even the terminating zero may be written.
    EXPECT_EQ(GetModuleFileNameW(nullptr, &untouched, 0), 0u);
    EXPECT_EQ(untouched, u'#');
}

TEST(ModuleFileName, UnknownModuleHasNone)
{
    WCHAR buffer[16] = {};
    // The address of a local array, which was never given out as a module.
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(buffer), buffer, 16), 0u);
}

// Runs the probe from a folder of the given name and returns what it printed.
std::u16string probePathIn(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "probe";
    // The probe is copied so that the process really runs from a path inside the folder.
    std::filesystem::copy_file(PROBE_EXECUTABLE, copy,
                               std::filesystem::copy_options::overwrite_existing);
    std::u16string printed;
    // The single quotes keep spaces and brackets in the folder's name from the shell, so the name
    // must not contain a single quote itself.
    const std::string command = std::string(PROBE_EMULATOR) + " '" + copy.string() + "'";
    // If the command cannot be started the result stays empty, and the caller's comparison fails.
    if (FILE* output = popen(command.c_str(), "r")) {
        unsigned unit = 0;
        // Each line is one UTF-16 unit, so a character outside the basic plane arrives as two
        // lines and is put together again by appending both.
        while (std::fscanf(output, "%x", &unit) == 1)
            printed.push_back(static_cast<char16_t>(unit));
        pclose(output);
    }
    // pclose has waited for the probe to end, so its file is no longer in use here.
    std::filesystem::remove_all(folder);
    return printed;
}

TEST(ModuleFileName, DecodesTheUtf8Path)
{
    const std::filesystem::path base =
        std::filesystem::canonical(SCRATCH_FOLDER) / "module-file-name";
    struct Case {
        std::string folder;
        std::u16string expected;
    };
    // The second name has characters of two, three and four bytes in UTF-8; the last becomes a
    // surrogate pair. In the third, FF can never occur in UTF-8 and C3 lacks its second byte, so
    // each turns into one U+FFFD, while the bracket after them is kept.
    for (const Case& c :
         {Case{"plain", u"plain"},
          Case{"p\xC3\xA4th \xE2\x82\xAC \xF0\x9D\x84\x9E", u"p\u00E4th \u20AC \U0001D11E"},
          Case{"bad\xFF\xC3(", u"bad\uFFFD\uFFFD("}}) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(probePathIn(base / c.folder),
                  utf16(base.string() + "/") + c.expected + u"/probe");
    }
    std::filesystem::remove_all(base);
}

TEST(StringResources, AbsentStringGivesZero)
{
    // The first unit is not zero beforehand, so the zero checked below must come from the call.
    WCHAR buffer[256] = {u'x'};
    // The extra set does have a string 57344, so finding one here would mean that the two sets are
    // mixed.
    EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), 57344, buffer, 256), 0);
    EXPECT_EQ(buffer[0], u'\0');
    // Strings are stored in blocks of 16. ID 2 shares the block of 0 to 15 with string 1, while 33
    // would be in the block of 32 to 47.
    EXPECT_EQ(LoadStringW(extraModule(), 2, buffer, 256), 0) << "empty slot of a present block";
    EXPECT_EQ(LoadStringW(extraModule(), 33, buffer, 256), 0) << "absent block";
}

TEST(StringResources, CopiesAsMuchAsFits)
{
    struct Case {
        UINT id;
        int bufferMax;
        int result;
        std::u16string text;
    };
    // The result counts the units copied, without the zero. A buffer of 4 takes "sev" and the zero
    // and gives 3; a buffer of 1 has room for the zero alone and gives 0.
    for (const Case& c : {Case{1, 256, 3, u"one"}, Case{17, 256, 9, u"seventeen"},
                          Case{57344, 256, 22, u"not the program's name"}, Case{17, 4, 3, u"sev"},
                          Case{1, 1, 0, u""}}) {
        SCOPED_TRACE(c.id);
        // One unit beyond the largest bufferMax, so that the marker after the buffer exists in
        // every case.
        WCHAR buffer[257];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(LoadStringW(extraModule(), c.id, buffer, c.bufferMax), c.result);
        EXPECT_EQ(std::u16string(buffer), c.text);
        EXPECT_EQ(buffer[c.bufferMax], u'#');
    }
}

TEST(StringResources, ZeroBufferSizeGivesThePointer)
{
    const WCHAR* text = nullptr;
    // With size 0 the buffer argument is taken as the address of a pointer, which is set to the
    // string in the resource itself. No zero need follow it there, so the length returned has to
    // be used.
    EXPECT_EQ(LoadStringW(extraModule(), 17, reinterpret_cast<LPWSTR>(&text), 0), 9);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, 9), u"seventeen");
}

TEST(ResourceModules, ExtraSetIsLinkedBesideTheProgramsOwn)
{
    HMODULE extra = extraModule();
    ASSERT_NE(extra, GetModuleHandleW(nullptr));
    HRSRC chinese = FindResourceExW(extra, u"NOTES", u"README", 1028);
    ASSERT_NE(chinese, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(extra, chinese))),
                          SizeofResource(extra, chinese)),
              "chinese");
    // FindResourceW takes the name before the type, FindResourceExW the type before the name,
    // hence the changed order.
    EXPECT_EQ(FindResourceW(GetModuleHandleW(nullptr), u"README", u"NOTES"), nullptr);
    EXPECT_EQ(FindResourceW(extra, MAKEINTRESOURCEW(102), RT_DIALOG), nullptr);
}

} // namespace
