// Looking resources up in sections built in memory, and sections that are
// damaged in the ways a truncated or overwritten file would be.
#include "module.h"
#include "res_image.h"
#include "resource_section.h"

#include <wce/resource_module.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace
{

constexpr WORD kEnglishUs = 1033;
constexpr WORD kChineseTaiwan = 1028;

// Modules keep pointers to their bytes, so the bytes live for the process.
HMODULE loadModule(const Bytes& bytes)
{
    // A deque leaves its stored elements in place as it grows, so the bytes of earlier modules
    // stay valid. Each call keeps a new copy at its own address, so equal bytes still load as
    // different modules.
    static std::deque<Bytes> kept;
    const Bytes& stored = kept.emplace_back(bytes);
    return WceLoadResourceModule(stored.data(), stored.size());
}

std::string dataOf(HMODULE module, HRSRC resource)
{
    // An empty resource must still give a pointer here, which is how the tests tell it from a
    // missing one.
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    return data == nullptr ? std::string("<none>")
                           : std::string(data, SizeofResource(module, resource));
}

ResImage sample()
{
    // The English README goes in before the Chinese one. The three bytes of "odd" need one byte of
    // padding after them, which the extent test steps onto.
    ResImage image;
    image.add(uint16_t{5}, uint16_t{102}, kEnglishUs, textBytes("dialog"))
        .add(u"NOTES", u"README", kEnglishUs, textBytes("english"))
        .add(u"NOTES", u"README", kChineseTaiwan, textBytes("chinese"))
        .add(uint16_t{10}, uint16_t{7}, kEnglishUs, textBytes("odd"))
        .add(uint16_t{10}, uint16_t{8}, kEnglishUs, {});
    return image;
}

TEST(ResourceSection, FindsByNumberOrNameInAnyLanguage)
{
    HMODULE module = loadModule(sample().bytes());
    struct Case {
        LPCWSTR type;
        LPCWSTR name;
        const char* data;
    };
    // "#5" stands for the number 5, while "#" without digits matches nothing. Names match without
    // regard to case but only as a whole, so "READ" does not find README. With no language given,
    // README is expected in English although a Chinese one exists too.
    for (const Case& c : {
             Case{MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(102), "dialog"},
             Case{u"#5", u"#102", "dialog"},
             Case{u"NOTES", u"README", "english"},
             Case{u"notes", u"ReadMe", "english"},
             Case{MAKEINTRESOURCEW(10), MAKEINTRESOURCEW(7), "odd"},
             Case{MAKEINTRESOURCEW(10), MAKEINTRESOURCEW(8), ""},
             Case{MAKEINTRESOURCEW(10), MAKEINTRESOURCEW(9), "<none>"},
             Case{MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(7), "<none>"},
             Case{u"NOTES", u"READ", "<none>"},
             Case{u"#", MAKEINTRESOURCEW(102), "<none>"},
             Case{u"NOTES", MAKEINTRESOURCEW(102), "<none>"},
         }) {
        // FindResourceW takes the name before the type, the reverse of the rows above and of
        // FindResourceExW.
        HRSRC found = FindResourceW(module, c.name, c.type);
        EXPECT_EQ(dataOf(module, found), c.data);
    }
}

TEST(ResourceSection, FindsByLanguage)
{
    HMODULE module = loadModule(sample().bytes());
    EXPECT_EQ(dataOf(module, FindResourceExW(module, u"NOTES", u"README", kEnglishUs)), "english");
    EXPECT_EQ(dataOf(module, FindResourceExW(module, u"NOTES", u"README", kChineseTaiwan)),
              "chinese");
    // Asking for a language is exact: one that README lacks finds nothing instead of falling back
    // to another.
    EXPECT_EQ(FindResourceExW(module, u"NOTES", u"README", 0x0407), nullptr);
}

TEST(ResourceSection, HandlesBelongToTheirModule)
{
    HMODULE first = loadModule(sample().bytes());
    HMODULE second = loadModule(sample().bytes());
    ASSERT_NE(first, second);
    HRSRC resource = FindResourceW(first, u"README", u"NOTES");
    ASSERT_NE(resource, nullptr);
    // The second module holds an equal resource, so a refusal here can only come from the handle
    // belonging to the first.
    EXPECT_EQ(LoadResource(second, resource), nullptr);
    EXPECT_EQ(SizeofResource(second, resource), 0u);
    const auto unknown = reinterpret_cast<HMODULE>(&resource);
    EXPECT_EQ(FindResourceW(unknown, u"README", u"NOTES"), nullptr);
    EXPECT_EQ(LoadResource(first, reinterpret_cast<HRSRC>(&resource)), nullptr);
}

TEST(ResourceSection, LoadingTheSameBytesAgainGivesTheSameModule)
{
    // These bytes are passed directly because loadModule would copy them to a new address each
    // time. They are static because the module goes on pointing to them after the test.
    static const Bytes bytes = sample().bytes();
    EXPECT_EQ(WceLoadResourceModule(bytes.data(), bytes.size()),
              WceLoadResourceModule(bytes.data(), bytes.size()));
}

TEST(ResourceSection, ReadsSectionsAtAnyAddress)
{
    const Bytes bytes = sample().bytes();
    // The extra byte puts the two-byte and four-byte fields at odd addresses, so the parser cannot
    // read them through wider pointers.
    Bytes shifted(bytes.size() + 1);
    std::copy(bytes.begin(), bytes.end(), shifted.begin() + 1);
    const auto entries = wce::parseResourceSection(shifted.data() + 1, bytes.size());
    // The 32-byte entry that opens the section is not counted, and the others come in the order
    // they were added.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[2].name.name, u"README");
    EXPECT_EQ(entries[2].language, kChineseTaiwan);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entries[2].data), entries[2].size),
              "chinese");
}

TEST(ResourceSection, LastEntryMayEndWithoutPadding)
{
    Bytes bytes = ResImage().add(uint16_t{10}, uint16_t{1}, 0, textBytes("abc")).bytes();
    // Three bytes of data take one byte of padding, and that is the byte removed here.
    bytes.pop_back();
    const auto entries = wce::parseResourceSection(bytes.data(), bytes.size());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].size, 3u);
}

void putDword(Bytes& bytes, size_t offset, uint32_t value)
{
    // The low byte goes first whatever the host's own order: 1000 is stored as E8 03 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The sample's second entry, the dialog, starts at 32; its data size is at 32,
// its header size at 36, its names at 40 and its data at 64. Its last entry,
// the empty one, is its last 32 bytes.
TEST(ResourceSection, DamagedSectionsHoldNothing)
{
    const Bytes good = sample().bytes();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // A cut at 38 splits the header size, and one at 67 leaves three of the dialog's six bytes. A
    // header size of 34 would start the data at 66, off a four-byte boundary. A data size of 10
    // ends at 74, rounded up to 76, while the next entry starts at 72. In 32 bits, 64 + 0xFFFFFFFF
    // wraps to 63 and 32 + 0xFFFFFFF0 to 16, so an unchecked sum would seem to be in range.
    const std::vector<Case> cases = {
        {"cut inside the first header", [](Bytes& b) { b.resize(20); }},
        {"cut before the names", [](Bytes& b) { b.resize(38); }},
        {"cut inside the header", [](Bytes& b) { b.resize(50); }},
        {"cut inside the data", [](Bytes& b) { b.resize(67); }},
        {"cut inside the last entry", [](Bytes& b) { b.resize(b.size() - 40); }},
        {"data size past the end", [](Bytes& b) { putDword(b, 32, 1000); }},
        {"huge data size", [](Bytes& b) { putDword(b, 32, 0xFFFFFFFF); }},
        {"last entry's data past the end", [](Bytes& b) { putDword(b, b.size() - 32, 1); }},
        {"huge header size", [](Bytes& b) { putDword(b, 36, 0xFFFFFFF0); }},
        {"header size past the end", [](Bytes& b) { putDword(b, 36, b.size()); }},
        {"header size zero", [](Bytes& b) { putDword(b, 36, 0); }},
        {"header size too small for the names", [](Bytes& b) { putDword(b, 36, 16); }},
        {"header size not aligned", [](Bytes& b) { putDword(b, 36, 34); }},
        {"data size that puts the next entry off its start", [](Bytes& b) { putDword(b, 32, 10); }},
        {"a name without its end",
         [](Bytes& b) {
             b.resize(64);
             // With no data expected, the section ends exactly where the header does, so the only
             // thing wrong is that the letters run to 64 without a terminating zero.
             putDword(b, 32, 0);
             for (size_t i = 40; i < 64; ++i)
                 b[i] = 'A';
         }},
        {"trailing bytes",
         [](Bytes& b) {
             b.insert(b.end(), {1, 2, 3, 4, 5});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        c.damage(bad);
        EXPECT_TRUE(wce::parseResourceSection(bad.data(), bad.size()).empty());
        HMODULE module = loadModule(bad);
        EXPECT_NE(module, nullptr);
        // The dialog comes before some of the damage, such as the trailing bytes, and still must
        // not be found: one bad entry empties the whole section, though the module itself loads.
        EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(102), MAKEINTRESOURCEW(5)), nullptr);
        EXPECT_EQ(FindResourceW(module, u"README", u"NOTES"), nullptr);
    }
}

TEST(ResourceSection, EmptyOrMissingSectionHoldsNothing)
{
    EXPECT_TRUE(wce::parseResourceSection(nullptr, 100).empty());
    const Bytes empty = ResImage().bytes();
    EXPECT_TRUE(wce::parseResourceSection(empty.data(), 0).empty());
    EXPECT_TRUE(wce::parseResourceSection(empty.data(), empty.size()).empty());
    HMODULE module = WceLoadResourceModule(nullptr, 0);
    EXPECT_NE(module, nullptr);
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(10)), nullptr);
}

TEST(ResourceSection, ExtentRunsToTheEndOfTheContainingResource)
{
    HMODULE module = loadModule(sample().bytes());
    const auto* odd = static_cast<const uint8_t*>(LockResource(
        LoadResource(module, FindResourceW(module, MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(10)))));
    ASSERT_NE(odd, nullptr);
    // The extent counts from the pointer to the end of the data: 3 from the start of "odd", 1 from
    // its last byte.
    EXPECT_EQ(wce::wceResourceExtent(odd), 3u);
    EXPECT_EQ(wce::wceResourceExtent(odd + 2), 1u);
    EXPECT_EQ(wce::wceResourceExtent(odd + 3), 0u) << "padding belongs to no resource";
    EXPECT_EQ(wce::wceResourceExtent(odd - 1), 0u) << "header bytes belong to no resource";
    int local = 0;
    EXPECT_EQ(wce::wceResourceExtent(&local), 0u);
    EXPECT_EQ(wce::wceResourceExtent(nullptr), 0u);
}

} // namespace
