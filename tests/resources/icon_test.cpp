// Icons: the program's own, and images of every colour depth an icon can have.
#include "icon.h"
#include "res_image.h"
#include "resource.h"

#include <wce/resource_module.h>
#include <windows.h>

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace
{

TEST(Icons, ProgramIconHasBothSizes)
{
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME)), icon)
        << "a group loads once";
    const QIcon qicon = wce::wceIcon(icon);
    const QList<QSize> sizes = qicon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    const QImage big = qicon.pixmap(QSize(32, 32)).toImage();
    EXPECT_EQ(qAlpha(big.pixel(0, 0)), 0) << "the corners are masked out";
    EXPECT_EQ(qAlpha(big.pixel(16, 16)), 255);
}

TEST(Icons, MissingOrUnknownIcons)
{
    HMODULE module = GetModuleHandleW(nullptr);
    // ID 1 belongs to a single icon image in the program's resources, not to an icon group, and
    // LoadIconW looks for groups.
    EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(1)), nullptr);
    // This ID exists, but as a dialog, so the lookup has to go by type as well as by number.
    EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(IDD_MAIN_DIALOG)), nullptr);
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(IDR_MAINFRAME)), nullptr)
        << "a null instance names the system's icons";
    EXPECT_TRUE(wce::wceIcon(nullptr).isNull());
    // The address of a plain int stands for a handle that no load returned; it has to be turned
    // down, not read as an icon.
    int notAnIcon = 0;
    EXPECT_TRUE(wce::wceIcon(reinterpret_cast<HICON>(&notAnIcon)).isNull());
}

// Images of one bit per pixel use the first two colours, the other depths all four.
const QRgb kColours[4] = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};

// The test picture: colour (x + 2y) mod the number of colours, and a
// transparent diagonal.
int colourIndex(int x, int y, int colours)
{
    return (x + 2 * y) % colours;
}
bool transparentAt(int x, int y)
{
    return x == y;
}

struct DibFormat {
    int bitCount;
    bool alphaChannel; // 32 bits only: the diagonal is in the alpha, not the mask
};

// Appends pixel x of a row in the layout of the given depth. The calls for a row must come with x
// rising from 0, because below 8 bits a new byte starts only when x is a multiple of the pixels
// per byte and the later pixels are OR-ed into it.
void appendPixel(Bytes& row, int x, int y, const DibFormat& format)
{
    const int colours = format.bitCount == 1 ? 2 : 4;
    const int index = colourIndex(x, y, colours);
    if (format.bitCount <= 8) {
        const int perByte = 8 / format.bitCount;
        if (x % perByte == 0)
            row.push_back(0);
        // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 into the upper
        // half and x = 1 shifts by 0 into the lower half; at 1 bit, x = 0 shifts by 7.
        row.back() |= index << (8 - format.bitCount * (x % perByte + 1));
        return;
    }
    const QRgb colour = kColours[index];
    // A DIB stores the colour bytes as blue, green, red.
    row.insert(row.end(),
               {static_cast<uint8_t>(qBlue(colour)), static_cast<uint8_t>(qGreen(colour)),
                static_cast<uint8_t>(qRed(colour))});
    // Without an alpha channel the fourth byte is 0 in every pixel, opaque ones too, so a decoder
    // that took it for alpha would show an empty image. The mask has to decide then.
    if (format.bitCount == 32)
        row.push_back(format.alphaChannel && transparentAt(x, y) ? 0
                      : format.alphaChannel                      ? 255
                                                                 : 0);
}

// A 5 x 3 image, so that rows need padding and bottom-up order shows.
Bytes makeDib(const DibFormat& format)
{
    constexpr int width = 5, height = 3;
    Bytes dib;
    const int paletteSize = format.bitCount <= 8 ? 1 << format.bitCount : 0;
    // The header's height counts the colour rows and the mask rows together, so 3 rows are stored
    // as 6.
    for (uint32_t field : {40u, uint32_t{width}, uint32_t{2 * height}})
        appendDword(dib, field);
    appendWord(dib, 1);
    appendWord(dib, static_cast<uint16_t>(format.bitCount));
    // Six zero fields bring the header to its 40 bytes: 12 + 4 + 24. The first of them, at offset
    // 16, is the compression; a zero colour count stands for the full palette of the depth.
    for (int i = 0; i < 6; ++i)
        appendDword(dib, 0);
    for (int i = 0; i < paletteSize; ++i) {
        // The pixels use indexes 0 to 3 only, so the filler colour turns up in a decoded image
        // only if an index was read wrongly.
        const QRgb colour = i < 4 ? kColours[i] : qRgb(1, 2, 3);
        // Dropping the alpha byte leaves 0x00RRGGBB, which written low byte first gives blue,
        // green, red, 0, the layout of a palette entry.
        appendDword(dib, colour & 0xFFFFFF);
    }
    for (int y = height - 1; y >= 0; --y) {
        Bytes row;
        for (int x = 0; x < width; ++x)
            appendPixel(row, x, y, format);
        // Rows end on a four-byte boundary: at 24 bits, 5 pixels take 15 bytes and one byte is
        // added.
        padTo4(row);
        dib.insert(dib.end(), row.begin(), row.end());
    }
    for (int y = height - 1; y >= 0; --y) {
        uint8_t bits = 0;
        for (int x = 0; x < width; ++x) {
            // A set bit makes the pixel transparent. In row y = 2 the diagonal gives 0x80 >> 2 =
            // 0x20. With an alpha channel the mask stays zero, so that only the alpha can carry
            // the transparency.
            if (!format.alphaChannel && transparentAt(x, y))
                bits |= 0x80 >> x;
        }
        // Five mask bits fit in one byte; three more fill the row to four bytes.
        dib.insert(dib.end(), {bits, 0, 0, 0});
    }
    return dib;
}

// Two images under IDs that are not 1 and 2, with another icon image between
// them, so that the group's IDs decide which images belong to it.
Bytes iconSection(const Bytes& image)
{
    Bytes group;
    for (uint16_t field : {0, 1, 1})
        appendWord(group, field);
    group.insert(group.end(), {5, 3, 0, 0});
    appendWord(group, 1);
    // The group entry says 32 bits whatever depth the image has, so a decoder has to take the
    // depth from the image's own header.
    appendWord(group, 32);
    appendDword(group, static_cast<uint32_t>(image.size()));
    // The link to the image: this number is the ID under which it is added below, while the
    // one-bit image under ID 1 belongs to no group.
    appendWord(group, 9);
    return ResImage()
        .add(uint16_t{3}, uint16_t{1}, 0, makeDib({1, false}))
        .add(uint16_t{3}, uint16_t{9}, 0, image)
        .add(uint16_t{14}, uint16_t{50}, 0, group)
        .bytes();
}

// Loads the image through a resource section of its own and gives a null QImage when LoadIconW
// refuses it.
QImage loadSingleImage(const Bytes& image)
{
    // Each section is kept until the program ends, and a deque does not move its elements when it
    // grows at the end, so the pointers handed to WceLoadResourceModule stay valid.
    static std::deque<Bytes> kept;
    const Bytes& section = kept.emplace_back(iconSection(image));
    HICON icon =
        LoadIconW(WceLoadResourceModule(section.data(), section.size()), MAKEINTRESOURCEW(50));
    if (icon == nullptr)
        return {};
    // One fixed format lets the tests compare pixels and whole images directly.
    return wce::wceIcon(icon).pixmap(QSize(5, 3)).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(Icons, DecodesEveryColourDepth)
{
    for (const DibFormat& format :
         {DibFormat{1, false}, DibFormat{4, false}, DibFormat{8, false}, DibFormat{24, false},
          DibFormat{32, false}, DibFormat{32, true}}) {
        SCOPED_TRACE(testing::Message()
                     << format.bitCount << " bits, alpha " << format.alphaChannel);
        const QImage image = loadSingleImage(makeDib(format));
        ASSERT_EQ(image.size(), QSize(5, 3));
        const int colours = format.bitCount == 1 ? 2 : 4;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const QRgb pixel = image.pixel(x, y);
                // On the diagonal only the alpha is checked, as the colour of a transparent pixel
                // does not matter.
                if (transparentAt(x, y)) {
                    EXPECT_EQ(qAlpha(pixel), 0) << x << "," << y;
                } else {
                    EXPECT_EQ(pixel, kColours[colourIndex(x, y, colours)]) << x << "," << y;
                }
            }
        }
    }
}

TEST(Icons, DecodesPngImages)
{
    QImage picture(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y) {
        // Transparent pixels are zero in colour as well, because the whole picture is compared
        // below, not pixel by pixel.
        for (int x = 0; x < 5; ++x)
            picture.setPixel(x, y, transparentAt(x, y) ? qRgba(0, 0, 0, 0) : kColours[(x + y) % 4]);
    }
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    EXPECT_EQ(loadSingleImage(Bytes(png.begin(), png.end())), picture);
}

TEST(Icons, DamagedImagesMakeNoIcon)
{
    // The sound image has 128 bytes: 40 of header, 64 of palette, 12 of colour rows and 12 of
    // mask.
    const Bytes good = makeDib({4, false});
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // The edits go by offset into the header: width at 4, doubled height at 8, depth at 14,
    // compression at 16, colour count at 32. Setting byte 33 to 1 makes that count 256, a palette
    // of 1024 bytes in an image of 128.
    const std::vector<Case> cases = {
        {"cut inside the header", [](Bytes& b) { b.resize(30); }},
        {"cut inside the mask", [](Bytes& b) { b.resize(b.size() - 2); }},
        {"compressed", [](Bytes& b) { b[16] = 2; }},
        {"odd height", [](Bytes& b) { b[8] = 5; }},
        {"zero width", [](Bytes& b) { b[4] = 0; }},
        {"depth 3", [](Bytes& b) { b[14] = 3; }},
        {"palette larger than the image", [](Bytes& b) { b[33] = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        c.damage(bad);
        EXPECT_TRUE(loadSingleImage(bad).isNull());
    }
}

} // namespace
