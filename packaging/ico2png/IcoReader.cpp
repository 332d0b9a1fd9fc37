/*
 * Checks an icon file's directory and turns its entries into IconImage objects, giving up at the
 * first entry that fails. An entry with the PNG signature is copied as it stands; anything else is
 * decoded as a bitmap: header, palette, then pixels. The header step proves that the colour and
 * mask rows lie inside the entry, and the pixel readers rely on that instead of checking again. A
 * failure travels up as false, with its reason in the caller's error string.
 */
#include "IcoReader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace ico2png {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Rgba = std::array<std::uint8_t, 4>;

constexpr std::array<std::uint8_t, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Pictures in icon files are at most 256 pixels square; a little room beyond
// that still keeps a corrupt header from asking for gigabytes.
constexpr int maxSide = 1024;

// Reads size bytes, at most four, lowest byte first, by starting from the last: the bytes 10 01
// (hex) give 0x0110. The caller must have checked that they lie inside b.
std::uint32_t le(Bytes b, std::size_t at, int size)
{
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

// PNG headers store numbers highest byte first, unlike the rest of an icon file. As with le, the
// caller checks the bounds.
std::uint32_t be32(Bytes b, std::size_t at)
{
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The layout of a device-independent bitmap as an icon stores it: the colour
// rows and then the 1-bit transparency mask, both from the bottom up.
struct Dib {
    Bytes data;
    int width = 0;
    int height = 0;
    int bpp = 0;
    // Empty above 8 bits per pixel, where the pixels hold their colours themselves.
    std::vector<Rgba> palette;
    // Offsets count from the start of data; a stride is the bytes from one row to the next,
    // padding included.
    std::size_t colourAt = 0;
    std::size_t colourStride = 0;
    std::size_t maskAt = 0;
    std::size_t maskStride = 0;
};

// Always returns false, so a caller can record the reason and give up in one statement.
bool fail(std::string& error, std::string text)
{
    error = std::move(text);
    return false;
}

bool readPalette(Dib& dib, std::size_t headerSize, std::string& error)
{
    if (dib.bpp > 8)
        return true;
    // A count of 0 stands for the full palette: 16 entries, or 64 bytes, at 4 bits per pixel.
    const std::uint32_t used = le(dib.data, 32, 4);
    const std::uint32_t count = used != 0 ? used : 1u << dib.bpp;
    // The first test holds count to 256 at most, so count * 4 cannot wrap in the second.
    if (count > (1u << dib.bpp) || headerSize + count * 4 > dib.data.size())
        return fail(error, "palette does not fit the bitmap");
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = headerSize + i * 4;
        // An entry is stored as blue, green, red and an unused byte, so the order is turned round
        // and the alpha set to opaque.
        dib.palette.push_back({dib.data[at + 2], dib.data[at + 1], dib.data[at], 255});
    }
    return true;
}

bool readDibHeader(Dib& dib, std::string& error)
{
    if (dib.data.size() < 40)
        return fail(error, "bitmap header is cut short");
    const std::uint32_t headerSize = le(dib.data, 0, 4);
    dib.width = static_cast<std::int32_t>(le(dib.data, 4, 4));
    // The stored height counts the colour rows and the mask rows together: a picture 32 pixels
    // high says 64.
    dib.height = static_cast<std::int32_t>(le(dib.data, 8, 4)) / 2;
    dib.bpp = static_cast<int>(le(dib.data, 14, 2));
    if (headerSize < 40 || headerSize > dib.data.size())
        return fail(error, "bitmap header has a bad size");
    // Must come before the row arithmetic below, which depends on positive and small sides.
    if (dib.width <= 0 || dib.height <= 0 || dib.width > maxSide || dib.height > maxSide)
        return fail(error, "bitmap has a bad width or height");
    if (dib.bpp != 1 && dib.bpp != 4 && dib.bpp != 8 && dib.bpp != 24 && dib.bpp != 32)
        return fail(error, "bitmap has an unsupported number of bits per pixel");
    if (le(dib.data, 16, 4) != 0)
        return fail(error, "compressed bitmaps are not supported");
    if (!readPalette(dib, headerSize, error))
        return false;
    const auto w = static_cast<std::size_t>(dib.width);
    // Rows are padded to whole 32-bit words. A width of 17 at 4 bits is 68 bits, so (68 + 31) / 32
    // * 4 gives 12 bytes; its mask row takes 4.
    dib.colourStride = (w * static_cast<std::size_t>(dib.bpp) + 31) / 32 * 4;
    dib.maskStride = (w + 31) / 32 * 4;
    dib.colourAt = headerSize + dib.palette.size() * 4;
    dib.maskAt = dib.colourAt + dib.colourStride * static_cast<std::size_t>(dib.height);
    if (dib.maskAt + dib.maskStride * static_cast<std::size_t>(dib.height) > dib.data.size())
        return fail(error, "bitmap rows run past the end of the entry");
    return true;
}

// Here row counts in stored order, from the bottom of the picture. The result is false only for an
// index past the end of the palette.
bool colourOf(const Dib& dib, int x, int row, Rgba& out)
{
    const std::size_t at = dib.colourAt + dib.colourStride * static_cast<std::size_t>(row);
    const auto bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(dib.bpp);
    if (dib.bpp >= 24) {
        const std::size_t p = at + bit / 8;
        const std::uint8_t alpha = dib.bpp == 32 ? dib.data[p + 3] : 255;
        out = {dib.data[p + 2], dib.data[p + 1], dib.data[p], alpha};
        return true;
    }
    const std::uint8_t byte = dib.data[at + bit / 8];
    // The leftmost pixel sits in the highest bits. At 4 bits per pixel, x = 0 shifts by 4 and x =
    // 1 by 0.
    const int shift = 8 - dib.bpp - static_cast<int>(bit % 8);
    const std::size_t index = (byte >> shift) & ((1u << dib.bpp) - 1);
    // A palette may hold fewer colours than the bit depth can name, so the index needs its own
    // check.
    if (index >= dib.palette.size())
        return false;
    out = dib.palette[index];
    return true;
}

// A set mask bit means see-through; the highest bit of a byte belongs to its leftmost pixel.
bool maskedOut(const Dib& dib, int x, int row)
{
    const std::size_t at = dib.maskAt + dib.maskStride * static_cast<std::size_t>(row);
    return (dib.data[at + static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1;
}

// A 32-bit picture carries its own alpha, unless every alpha byte is zero, as
// in icons written before alpha existed: then the mask says what is see-through.
bool usesOwnAlpha(const Dib& dib)
{
    if (dib.bpp != 32)
        return false;
    for (int row = 0; row < dib.height; ++row)
        for (int x = 0; x < dib.width; ++x) {
            const std::size_t at = dib.colourAt + dib.colourStride * static_cast<std::size_t>(row);
            if (dib.data[at + static_cast<std::size_t>(x) * 4 + 3] != 0)
                return true;
        }
    return false;
}

// Pixels are appended, so image.rgba must be empty on entry. After a failure the image may be half
// filled, and readIco drops it.
bool decodeDib(Bytes data, IconImage& image, std::string& error)
{
    Dib dib;
    dib.data = data;
    if (!readDibHeader(dib, error))
        return false;
    const bool ownAlpha = usesOwnAlpha(dib);
    image.width = dib.width;
    image.height = dib.height;
    image.bitsPerPixel = dib.bpp;
    for (int y = 0; y < dib.height; ++y) {
        // Turns the picture the right way up: with 32 rows, the top row y = 0 comes from stored
        // row 31.
        const int row = dib.height - 1 - y;
        for (int x = 0; x < dib.width; ++x) {
            Rgba px{};
            if (!colourOf(dib, x, row, px))
                return fail(error, "pixel names a colour beyond the palette");
            if (!ownAlpha)
                px = maskedOut(dib, x, row) ? Rgba{} : Rgba{px[0], px[1], px[2], 255};
            image.rgba.insert(image.rgba.end(), px.begin(), px.end());
        }
    }
    return true;
}

// The 24 bytes cover the signature (8), the first chunk's length and type (8), and the width and
// height (8) that readEntry goes on to read.
bool isPng(Bytes data)
{
    return data.size() >= 24 && std::equal(pngSignature.begin(), pngSignature.end(), data.begin());
}

bool readEntry(Bytes file, std::size_t entryAt, IconImage& image, std::string& error)
{
    const std::uint32_t size = le(file, entryAt + 8, 4);
    const std::uint32_t offset = le(file, entryAt + 12, 4);
    // Subtracting after offset has been checked cannot wrap, whereas a 32-bit offset + size could.
    if (offset > file.size() || size > file.size() - offset)
        return fail(error, "an image runs past the end of the file");
    const Bytes data = file.subspan(offset, size);
    if (!isPng(data))
        return decodeDib(data, image, error);
    image.width = static_cast<int>(be32(data, 16));
    image.height = static_cast<int>(be32(data, 20));
    // PNG entries count as 32 bits deep, whatever their own header says.
    image.bitsPerPixel = 32;
    image.png.assign(data.begin(), data.end());
    return true;
}

} // namespace

std::vector<IconImage> readIco(std::span<const std::uint8_t> file, std::string& error)
{
    if (file.size() < 6 || le(file, 0, 2) != 0 || le(file, 2, 2) != 1) {
        error = "not an icon file";
        return {};
    }
    const std::size_t count = le(file, 4, 2);
    // The directory is 6 bytes and then 16 for each entry, so two pictures need at least 38 bytes.
    if (count == 0 || 6 + count * 16 > file.size()) {
        error = "icon directory is empty or cut short";
        return {};
    }
    std::vector<IconImage> images(count);
    // One bad entry discards the pictures already read. As a count of 0 was refused above, an
    // empty result always means failure.
    for (std::size_t i = 0; i < count; ++i)
        if (!readEntry(file, 6 + i * 16, images[i], error))
            return {};
    return images;
}

} // namespace ico2png
