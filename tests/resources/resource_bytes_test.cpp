// The program's resources as the executable carries them, read back through
// the window core's resource functions.
#include "resource.h"

#include <wce/byte_reader.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr WORD kEnglishUs = 1033;
constexpr WORD kChineseTaiwan = 1028;

// A view of bytes in the executable's image, which it does not own. Null data means that the
// resource was not found.
struct Resource {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Looks in exactly the given language. A missing resource comes back as null data and size 0, so
// callers check data before they rely on the content.
Resource findResource(LPCWSTR type, int id, WORD language)
{
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(id), language);
    if (found == nullptr)
        return {};
    return {static_cast<const uint8_t*>(LockResource(LoadResource(module, found))),
            SizeofResource(module, found)};
}

wce::ByteReader readerOf(Resource resource)
{
    return {resource.data, resource.size};
}

TEST(ProgramResources, DialogTemplateHeader)
{
    const Resource dialog = findResource(RT_DIALOG, IDD_MAIN_DIALOG, kEnglishUs);
    ASSERT_NE(dialog.data, nullptr);
    EXPECT_EQ(dialog.size, 476u);
    // Each read moves the reader on, so the checks have to stay in the order of the fields, and
    // one of the wrong width would shift all that follow.
    wce::ByteReader in = readerOf(dialog);
    EXPECT_EQ(in.read<DWORD>(), 0x90C800C0u);
    EXPECT_EQ(in.read<DWORD>(), 0x80040000u);
    // The number of controls, the same ten that the tests below read. The four numbers after it
    // are the dialog's rectangle in dialog units.
    EXPECT_EQ(in.read<WORD>(), 10);
    EXPECT_EQ(in.read<short>(), 0);
    EXPECT_EQ(in.read<short>(), 0);
    EXPECT_EQ(in.read<short>(), 182);
    EXPECT_EQ(in.read<short>(), 145);
    EXPECT_EQ(in.read<WORD>(), 0) << "menu";
    EXPECT_EQ(in.read<WORD>(), 0) << "window class";
    EXPECT_EQ(in.readString(), u"morvane");
    // Point size and font name are present only because the style above has the DS_SETFONT bit,
    // 0x40.
    EXPECT_EQ(in.read<WORD>(), 8) << "point size";
    EXPECT_EQ(in.readString(), u"System");
    EXPECT_TRUE(in.ok());
}

// One control as the template stores it, reduced to the fields that differ between controls;
// readControl checks the constant ones itself.
struct ControlTemplate {
    DWORD style;
    short x, y, cx, cy;
    WORD id;
    WORD classAtom;
    std::u16string text;
};

// Lets EXPECT_EQ compare whole lists of controls. A field added to the struct has to be added here
// too, or a difference in it goes unnoticed.
bool operator==(const ControlTemplate& a, const ControlTemplate& b)
{
    return a.style == b.style && a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy &&
           a.id == b.id && a.classAtom == b.classAtom && a.text == b.text;
}

// GoogleTest finds this function through the argument's type, so it must stay in the namespace of
// ControlTemplate. The text is narrowed unit by unit, which is readable for ASCII only.
void PrintTo(const ControlTemplate& c, std::ostream* os)
{
    *os << std::hex << "{style 0x" << c.style << ", class 0x" << c.classAtom << std::dec << ", id "
        << c.id << ", " << c.x << "," << c.y << " " << c.cx << "x" << c.cy << ", "
        << std::string(c.text.begin(), c.text.end()) << "}";
}

// Each control: DLGITEMTEMPLATE on a four-byte boundary, the class as 0xFFFF
// and an atom, the text, then a word of creation data that must be zero.
ControlTemplate readControl(wce::ByteReader& in)
{
    in.alignTo4();
    ControlTemplate control{};
    control.style = in.read<DWORD>();
    // The checks in here do not stop the function, so a wrong value is reported and the reader
    // still moves over every field to the next control.
    EXPECT_EQ(in.read<DWORD>(), 0u) << "extended style";
    control.x = in.read<short>();
    control.y = in.read<short>();
    control.cx = in.read<short>();
    control.cy = in.read<short>();
    control.id = in.read<WORD>();
    EXPECT_EQ(in.read<WORD>(), 0xFFFF) << "class given as an atom";
    control.classAtom = in.read<WORD>();
    control.text = in.readString();
    EXPECT_EQ(in.read<WORD>(), 0) << "creation data";
    return control;
}

// The controls of the main dialog's template, as compiled.
std::vector<ControlTemplate> mainDialogControls(size_t count)
{
    const Resource dialog = findResource(RT_DIALOG, IDD_MAIN_DIALOG, kEnglishUs);
    // ASSERT_NE cannot be used in a function that returns a value; the expectation reports a
    // missing dialog and reading goes on with no bytes.
    EXPECT_NE(dialog.data, nullptr);
    wce::ByteReader in = readerOf(dialog);
    // Skips the fixed part: two styles of 4 bytes, the count of 2 and four coordinates of 2 make
    // 18.
    in.seek(18);
    // Menu and window class are one zero word each, as the header test checks. Were either a name,
    // this would skip too little. The caption, point size and font name follow.
    for (int i = 0; i < 2; ++i)
        in.read<WORD>();
    in.readString();
    in.read<WORD>();
    in.readString();
    std::vector<ControlTemplate> controls;
    // The count comes from the caller, not from the template. One too large makes the reader fail,
    // one too small leaves bytes over, and the two checks below report either.
    for (size_t i = 0; i < count; ++i)
        controls.push_back(readControl(in));
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0u) << "the last control ends the template";
    return controls;
}

TEST(ProgramResources, DialogTemplateControlsInTabAndZOrder)
{
    // The atoms that Windows predefines for its control classes.
    constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kComboBox = 0x85;
    const std::vector<ControlTemplate> expected = {
        {0x50020000, 16, 20, 20, 11, 0xFFFF, kStatic, u"Slot"},
        {0x50020000, 15, 39, 53, 10, 0xFFFF, kStatic, u"Total Channels"},
        {0x50020000, 15, 83, 53, 11, 0xFFFF, kStatic, u"AI Value(float)"},
        {0x50020000, 15, 60, 83, 11, 0xFFFF, kStatic, u"Channel which is readed"},
        {0x50210102, 113, 18, 48, 82, IDC_SLOT, kComboBox, u""},
        {0x50810080, 113, 36, 47, 15, IDC_TOTAL_CHANNELS, kEdit, u""},
        {0x50810080, 113, 58, 48, 15, IDC_CHANNEL, kEdit, u""},
        {0x50810880, 113, 80, 48, 15, IDC_AI_VALUE, kEdit, u""},
        {0x50010000, 7, 105, 80, 17, IDC_READ_AI, kButton, u"Read AI"},
        {0x50010000, 95, 121, 80, 17, IDC_READ_AI_ALL, kButton, u"Read AI All"},
    };
    // The vectors are compared element by element, so the order counts as well as the content. It
    // is the tab order and the stacking order.
    EXPECT_EQ(mainDialogControls(expected.size()), expected);
}

// The script without its comments.
std::string scriptWithoutComments()
{
    std::ifstream script(MORVANE_RC);
    std::string text;
    for (std::string line; std::getline(script, line);)
        text += line.substr(0, line.find("//")) + "\n";
    return text;
}

bool isWordCharacter(char c)
{
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Where the next control statement's keyword starts at or after from, or npos; the keyword
// found goes to keyword.
size_t nextStatement(const std::string& block, size_t from, std::string& keyword)
{
    static const char* const keywords[] = {"LTEXT", "EDITTEXT", "COMBOBOX", "PUSHBUTTON"};
    size_t nearest = std::string::npos;
    // Each keyword is searched on its own, and the smallest position wins. With no match at all,
    // keyword is left as it was.
    for (const char* candidate : keywords) {
        const size_t length = std::strlen(candidate);
        for (size_t at = block.find(candidate, from); at != std::string::npos;
             at = block.find(candidate, at + 1)) {
            // Only whole words count. Otherwise the PUSHBUTTON inside BS_PUSHBUTTON would be taken
            // for a new statement and cut the style in two.
            const bool startsWord = at == 0 || !isWordCharacter(block[at - 1]);
            const bool endsWord =
                at + length == block.size() || !isWordCharacter(block[at + length]);
            if (startsWord && endsWord) {
                if (at < nearest) {
                    nearest = at;
                    keyword = candidate;
                }
                // Later places of the same keyword can only be further away.
                break;
            }
        }
    }
    return nearest;
}

// The style of each control statement of the main dialog, as the script writes it: the last
// of its arguments after the rectangle, names joined by "|".
std::vector<std::string> statedControlStyles()
{
    const std::string text = scriptWithoutComments();
    // The search for BEGIN starts at the dialog's own heading, so the block of an earlier resource
    // is not taken.
    const size_t begin = text.find("BEGIN", text.find("IDD_MAIN_DIALOG DIALOG"));
    // The 5 is the length of "BEGIN". The block ends at the first END that starts a line.
    const std::string block = text.substr(begin + 5, text.find("\nEND", begin) - begin - 5);
    // A statement runs from its keyword to the next; the ones with a text have one argument
    // more before the rectangle.
    std::vector<std::string> styles;
    std::string keyword;
    for (size_t at = nextStatement(block, 0, keyword); at != std::string::npos;) {
        const bool hasText = keyword == "LTEXT" || keyword == "PUSHBUTTON";
        const size_t argumentsStart = at + keyword.size();
        std::string following;
        // After the last statement next is npos; the length computed from it below is then larger
        // than the rest of the block, and substr stops at the block's end.
        const size_t next = nextStatement(block, argumentsStart, following);
        std::vector<std::string> arguments;
        std::stringstream in(block.substr(argumentsStart, next - argumentsStart));
        for (std::string argument; std::getline(in, argument, ',');)
            arguments.push_back(argument);
        // With a text, the text, the ID and the four numbers of the rectangle make six arguments,
        // so a style is the seventh or later. Without a text it is the sixth or later.
        const size_t positional = hasText ? 6 : 5;
        // A statement without a style gives an empty string, which valueOf turns into 0. That
        // differs from the compiled style, so the test reports it.
        styles.push_back(arguments.size() > positional ? arguments.back() : "");
        at = next;
        // Position and keyword must move on together, as the keyword decides how many arguments
        // come before the style.
        keyword = following;
    }
    return styles;
}

// Adds up the named bits. WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL gives
// 0x40000000 + 0x10000000 + 0x800000 + 0x10000 + 0x80 = 0x50810080.
DWORD valueOf(const std::string& style)
{
// Makes the spelling and the value from one word, so the two cannot drift apart in the table.
#define STYLE_NAME(name)                                                                           \
    {                                                                                              \
#name, name                                                                                \
    }
    const std::pair<const char*, DWORD> names[] = {
        STYLE_NAME(WS_CHILD),      STYLE_NAME(WS_VISIBLE),     STYLE_NAME(WS_GROUP),
        STYLE_NAME(WS_TABSTOP),    STYLE_NAME(WS_BORDER),      STYLE_NAME(WS_VSCROLL),
        STYLE_NAME(SS_LEFT),       STYLE_NAME(CBS_DROPDOWN),   STYLE_NAME(CBS_SORT),
        STYLE_NAME(ES_LEFT),       STYLE_NAME(ES_AUTOHSCROLL), STYLE_NAME(ES_READONLY),
        STYLE_NAME(BS_PUSHBUTTON),
    };
#undef STYLE_NAME
    DWORD value = 0;
    std::stringstream in(style);
    for (std::string name; std::getline(in, name, '|');) {
        // Removes spaces and line breaks around the names, so a style may run over several lines
        // of the script.
        std::erase_if(name, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
        const auto* found = std::find_if(std::begin(names), std::end(names),
                                         [&](const auto& entry) { return name == entry.first; });
        if (found == std::end(names)) {
            // An unknown name fails the test by itself and is left out of the sum. A new style in
            // the script needs an entry in the table.
            ADD_FAILURE() << "style \"" << name << "\" is not in the table";
            continue;
        }
        value |= found->second;
    }
    return value;
}

// The script says that nothing rests on the compiler's default styles: each control's
// compiled style is what its statement writes out, with nothing that llvm-rc adds.
TEST(ProgramResources, EachControlsStyleIsWrittenOutInTheScript)
{
    const std::vector<std::string> stated = statedControlStyles();
    const std::vector<ControlTemplate> compiled = mainDialogControls(10);
    // Must stop the test on a difference, because the loop uses one index for both lists.
    // Statements and compiled controls are paired by position alone.
    ASSERT_EQ(stated.size(), compiled.size());
    for (size_t i = 0; i < stated.size(); ++i) {
        SCOPED_TRACE(std::string(compiled[i].text.begin(), compiled[i].text.end()));
        EXPECT_EQ(valueOf(stated[i]), compiled[i].style) << stated[i];
    }
}

TEST(ProgramResources, SlotListInitialisationBlock)
{
    const Resource block = findResource(RT_DLGINIT, IDD_MAIN_DIALOG, kEnglishUs);
    ASSERT_NE(block.data, nullptr);
    // Eight entries of 12 bytes and the closing word: 8 * 12 + 2 = 98.
    ASSERT_EQ(block.size, 98u);
    wce::ByteReader in = readerOf(block);
    for (char16_t digit = u'0'; digit <= u'7'; ++digit) {
        SCOPED_TRACE(static_cast<char>(digit));
        EXPECT_EQ(in.read<WORD>(), IDC_SLOT);
        EXPECT_EQ(in.read<WORD>(), 0x0403);
        // The length of the data in bytes: one digit and a terminating zero, two bytes each.
        EXPECT_EQ(in.read<DWORD>(), 4u);
        EXPECT_EQ(in.read<char16_t>(), digit);
        EXPECT_EQ(in.read<char16_t>(), 0);
    }
    EXPECT_EQ(in.read<WORD>(), 0) << "closing control ID";
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0u);
    // Looks at the raw bytes, without the reader: the first entry's data starts after 2 + 2 + 4
    // bytes and is the digit 0 with its low byte first.
    EXPECT_EQ(std::memcmp(block.data + 8, "\x30\x00\x00\x00", 4), 0);
}

TEST(ProgramResources, IconGroupAndImages)
{
    const Resource group = findResource(RT_GROUP_ICON, IDR_MAINFRAME, kChineseTaiwan);
    ASSERT_NE(group.data, nullptr);
    // A header of three words, then 14 bytes for each of the two images.
    EXPECT_EQ(group.size, 6u + 2 * 14);
    wce::ByteReader in = readerOf(group);
    EXPECT_EQ(in.read<WORD>(), 0);
    EXPECT_EQ(in.read<WORD>(), 1) << "icon, not cursor";
    ASSERT_EQ(in.read<WORD>(), 2);
    struct Image {
        BYTE size;
        DWORD bytes;
        WORD id;
    };
    // Header, palette, colour rows and mask make up the sizes. For 32 pixels that is 40 + 64 + 512
    // + 128 = 744, for 16 pixels 40 + 64 + 128 + 64 = 296.
    for (const Image& image : {Image{32, 744, 1}, Image{16, 296, 2}}) {
        SCOPED_TRACE(image.id);
        EXPECT_EQ(in.read<BYTE>(), image.size) << "width";
        EXPECT_EQ(in.read<BYTE>(), image.size) << "height";
        EXPECT_EQ(in.read<BYTE>(), 16) << "colours";
        EXPECT_EQ(in.read<BYTE>(), 0);
        EXPECT_EQ(in.read<WORD>(), 1) << "planes";
        EXPECT_EQ(in.read<WORD>(), 4) << "bits per pixel";
        EXPECT_EQ(in.read<DWORD>(), image.bytes);
        EXPECT_EQ(in.read<WORD>(), image.id);

        // The ID in the group entry is the name of the image's own resource, so both are checked
        // in the same round; the group's reader keeps its place for the next entry.
        const Resource bitmap = findResource(RT_ICON, image.id, kChineseTaiwan);
        ASSERT_NE(bitmap.data, nullptr);
        EXPECT_EQ(bitmap.size, image.bytes);
        wce::ByteReader dib = readerOf(bitmap);
        EXPECT_EQ(dib.read<DWORD>(), 40u);
        EXPECT_EQ(dib.read<LONG>(), image.size);
        EXPECT_EQ(dib.read<LONG>(), 2 * image.size) << "colour bitmap and mask";
        EXPECT_EQ(dib.read<WORD>(), 1);
        EXPECT_EQ(dib.read<WORD>(), 4);
        EXPECT_EQ(dib.read<DWORD>(), 0u) << "no compression";
        EXPECT_TRUE(in.ok() && dib.ok());
    }
}

TEST(ProgramResources, StandardSixteenColourPalette)
{
    const uint32_t palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                  0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                  0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int id : {1, 2}) {
        const Resource bitmap = findResource(RT_ICON, id, kChineseTaiwan);
        ASSERT_NE(bitmap.data, nullptr);
        wce::ByteReader in = readerOf(bitmap);
        // The palette follows the 40 bytes of the header directly.
        in.seek(40);
        // A palette entry is stored as blue, green, red, 0, which reads as 0x00RRGGBB: 0x800000 is
        // dark red.
        for (uint32_t rgb : palette)
            EXPECT_EQ(in.read<DWORD>(), rgb) << "image " << id;
        EXPECT_TRUE(in.ok());
    }
}

TEST(ProgramResources, EachResourceOnlyInItsLanguage)
{
    struct Case {
        LPCWSTR type;
        int id;
        WORD language;
        WORD other;
    };
    for (const Case& c : {Case{RT_DIALOG, IDD_MAIN_DIALOG, kEnglishUs, kChineseTaiwan},
                          Case{RT_DLGINIT, IDD_MAIN_DIALOG, kEnglishUs, kChineseTaiwan},
                          Case{RT_VERSION, 1, kEnglishUs, kChineseTaiwan},
                          Case{RT_GROUP_ICON, IDR_MAINFRAME, kChineseTaiwan, kEnglishUs},
                          Case{RT_ICON, 1, kChineseTaiwan, kEnglishUs},
                          Case{RT_ICON, 2, kChineseTaiwan, kEnglishUs}}) {
        SCOPED_TRACE(c.id);
        HMODULE module = GetModuleHandleW(nullptr);
        // Asks without a language and must get the very handle that the resource's own language
        // gives. The other language must give nothing, not this one as a substitute.
        HRSRC any = FindResourceW(module, MAKEINTRESOURCEW(c.id), c.type);
        EXPECT_NE(any, nullptr);
        EXPECT_EQ(FindResourceExW(module, c.type, MAKEINTRESOURCEW(c.id), c.language), any);
        EXPECT_EQ(FindResourceExW(module, c.type, MAKEINTRESOURCEW(c.id), c.other), nullptr);
    }
}

// A version block node: length, value length, type (1 text, 0 binary), key,
// value, then child nodes up to its length, each on a four-byte boundary.
struct VersionNode {
    std::u16string key;
    std::vector<uint8_t> value;
    std::u16string text;
    std::vector<VersionNode> children;
};

// Reads the node that starts at begin, with its children, by calling itself for each child. begin
// counts from the start of the block, not of the parent node.
VersionNode readVersionNode(Resource block, size_t begin)
{
    // The reader is given the whole block and then moved, so that alignTo4 counts from the start
    // of the block, as the format requires, and not from the node.
    wce::ByteReader in = readerOf(block);
    in.seek(begin);
    // A node's length includes its own header, its value and its children.
    const size_t end = begin + in.read<WORD>();
    EXPECT_LE(end, block.size);
    const WORD valueLength = in.read<WORD>();
    const bool isText = in.read<WORD>() == 1;
    VersionNode node;
    node.key = in.readString();
    in.alignTo4();
    // The length of a text value counts UTF-16 units and that of a binary one bytes, so a text of
    // 9 units has 18 bytes. The loop also stops at the node's end, should the length claim more
    // than the node holds.
    const size_t valueBytes = isText ? valueLength * 2u : valueLength;
    for (size_t i = 0; i < valueBytes && in.offset() < end; ++i)
        node.value.push_back(in.read<BYTE>());
    if (isText) {
        // Puts the units together low byte first; an odd byte at the end is left out.
        for (size_t i = 0; i + 1 < node.value.size(); i += 2)
            node.text.push_back(static_cast<char16_t>(node.value[i] | node.value[i + 1] << 8));
        // The stored length can include the terminating zero. Without it the text compares
        // directly with a literal, and an empty value gives an empty text.
        while (!node.text.empty() && node.text.back() == u'\0')
            node.text.pop_back();
    }
    // Children start on four-byte boundaries, so the reader is aligned before the first and again
    // after each one. A failed read ends the loop as well.
    for (in.alignTo4(); in.ok() && in.offset() < end; in.alignTo4()) {
        // Peeking leaves the reader at the child's start, from which both the recursive call and
        // the seek below count.
        const WORD childLength = in.peek<WORD>();
        // With a length of zero the reader would not move on, and the loop would read the same
        // child for ever.
        if (childLength == 0) {
            ADD_FAILURE() << "a node of no length at " << in.offset();
            break;
        }
        node.children.push_back(readVersionNode(block, in.offset()));
        // The recursive call used a reader of its own, so this one has yet to pass the child. The
        // length leaves out the padding, which the loop's alignTo4 adds.
        in.seek(in.offset() + childLength);
    }
    return node;
}

TEST(ProgramResources, VersionBlockFixedPart)
{
    const Resource block = findResource(RT_VERSION, 1, kEnglishUs);
    ASSERT_NE(block.data, nullptr);
    const VersionNode root = readVersionNode(block, 0);
    EXPECT_EQ(root.key, u"VS_VERSION_INFO");
    // Thirteen fields of 4 bytes, which the reads below go through in order.
    ASSERT_EQ(root.value.size(), 52u);
    wce::ByteReader fixed(root.value.data(), root.value.size());
    EXPECT_EQ(fixed.read<DWORD>(), 0xFEEF04BDu) << "signature";
    // The version of the structure itself; it is not checked but has to be read to reach the next
    // field.
    fixed.read<DWORD>();
    EXPECT_EQ(fixed.read<DWORD>(), 0x00010000u) << "file version 1.0";
    EXPECT_EQ(fixed.read<DWORD>(), 0x00000001u) << "file version .0.1";
    EXPECT_EQ(fixed.read<DWORD>(), 0x00010000u) << "product version 1.0";
    EXPECT_EQ(fixed.read<DWORD>(), 0x00000001u) << "product version .0.1";
    EXPECT_EQ(fixed.read<DWORD>(), 0x3Fu) << "flags mask";
    EXPECT_EQ(fixed.read<DWORD>(), 0u) << "flags";
    EXPECT_EQ(fixed.read<DWORD>(), 4u) << "OS";
    EXPECT_EQ(fixed.read<DWORD>(), 1u) << "type";
    EXPECT_EQ(fixed.read<DWORD>(), 0u) << "subtype";
    EXPECT_EQ(fixed.read<DWORD>(), 0u) << "date";
    EXPECT_EQ(fixed.read<DWORD>(), 0u) << "date";
    EXPECT_TRUE(fixed.ok());
}

TEST(ProgramResources, VersionBlockStringsAndTranslation)
{
    const Resource block = findResource(RT_VERSION, 1, kEnglishUs);
    ASSERT_NE(block.data, nullptr);
    const VersionNode root = readVersionNode(block, 0);
    ASSERT_EQ(root.children.size(), 2u);
    const VersionNode& strings = root.children[0];
    EXPECT_EQ(strings.key, u"StringFileInfo");
    ASSERT_EQ(strings.children.size(), 1u);
    // Language and code page in hex: 0409 is 1033, the language the block is stored under, and
    // 04B0 is 1200, UTF-16.
    EXPECT_EQ(strings.children[0].key, u"040904B0");
    using Entry = std::pair<std::u16string, std::u16string>;
    const std::vector<Entry> expected = {
        {u"CompanyName", u"morvane developers"},
        {u"FileDescription", u"morvane WCE MFC Application"},
        {u"FileVersion", u"1, 0, 0, 1"},
        {u"InternalName", u"morvane"},
        {u"LegalCopyright", u"Copyright (C) morvane developers"},
        {u"LegalTrademarks", u""},
        {u"OriginalFilename", u"morvane.exe"},
        {u"ProductName", u"morvane Application"},
        {u"ProductVersion", u"1, 0, 0, 1"},
    };
    std::vector<Entry> actual;
    for (const VersionNode& value : strings.children[0].children)
        actual.emplace_back(value.key, value.text);
    // The order of the strings is compared too, not only their content.
    EXPECT_EQ(actual, expected);

    const VersionNode& variables = root.children[1];
    EXPECT_EQ(variables.key, u"VarFileInfo");
    ASSERT_EQ(variables.children.size(), 1u);
    EXPECT_EQ(variables.children[0].key, u"Translation");
    // The same language and code page as in the string table's key, here as two words with the low
    // byte first. The two places have to change together.
    EXPECT_EQ(variables.children[0].value, (std::vector<uint8_t>{0x09, 0x04, 0xB0, 0x04}));
}

} // namespace
