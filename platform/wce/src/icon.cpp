// Icon groups and their images. An image is a device-independent bitmap: a
// BITMAPINFOHEADER with the height doubled, a palette for up to 8 bits per
// pixel, the colour rows bottom-up, then a 1-bit mask whose set bits are
// transparent. Newer icons may hold a PNG file instead.
#include "icon.h"

#include "module.h"
#include "refusal.h"

#include <wce/byte_reader.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace
{

struct IconObject {
    std::vector<QImage> images;
    QIcon icon;
};

// Icons live for the process, as shared icons do in Win32, keyed by their
// group's data so that loading a group twice gives the same handle.
std::map<const void*, std::unique_ptr<IconObject>>& icons()
{
    static std::map<const void*, std::unique_ptr<IconObject>> all;
    return all;
}

struct DibLayout {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    size_t paletteOffset = 0;
    size_t paletteCount = 0;
    size_t colourOffset = 0;
    size_t colourStride = 0;
    size_t maskOffset = 0;
    size_t maskStride = 0;
    bool hasMask = false;
};

bool readLayout(const uint8_t* data, size_t size, DibLayout& dib)
{
    wce::ByteReader header(data, size);
    const auto headerSize = header.read<uint32_t>();
    const auto width = header.read<int32_t>();
    const auto doubledHeight = header.read<int32_t>();
    header.skip(sizeof(uint16_t)); // planes
    const auto bitCount = header.read<uint16_t>();
    const auto compression = header.read<uint32_t>();
    header.skip(3 * sizeof(uint32_t)); // image size, resolution
    const auto coloursUsed = header.read<uint32_t>();
    header.skip(sizeof(uint32_t)); // important colours
    if (!header.ok())
        return false;
    const bool knownDepth =
        bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 || bitCount == 32;
    if (headerSize < 40 || headerSize > size || width <= 0 || width > 1024 || doubledHeight <= 0 ||
        doubledHeight > 2048 || doubledHeight % 2 != 0 || !knownDepth || compression != 0)
        return false;
    dib.width = width;
    dib.height = doubledHeight / 2;
    dib.bitCount = bitCount;
    dib.paletteOffset = headerSize;
    dib.paletteCount = bitCount > 8 ? 0 : coloursUsed != 0 ? coloursUsed : size_t{1} << bitCount;
    if (dib.paletteCount > 256 || (size - headerSize) / 4 < dib.paletteCount)
        return false;
    dib.colourOffset = dib.paletteOffset + dib.paletteCount * 4;
    dib.colourStride = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    dib.maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
    const size_t colourBytes = dib.colourStride * dib.height;
    if (size - dib.colourOffset < colourBytes)
        return false;
    dib.maskOffset = dib.colourOffset + colourBytes;
    dib.hasMask = size - dib.maskOffset >= dib.maskStride * dib.height;
    // 32-bit images carry their own alpha and may do without a mask.
    return dib.hasMask || bitCount == 32;
}

QRgb paletteColour(const uint8_t* data, const DibLayout& dib, unsigned index)
{
    if (index >= dib.paletteCount)
        return qRgb(0, 0, 0);
    const uint8_t* entry = data + dib.paletteOffset + size_t{index} * 4;
    return qRgb(entry[2], entry[1], entry[0]);
}

// Colour of pixel x in a colour row; 32-bit pixels keep their alpha.
QRgb colourAt(const uint8_t* data, const DibLayout& dib, const uint8_t* row, int x)
{
    switch (dib.bitCount) {
    case 1:
        return paletteColour(data, dib, (row[x / 8] >> (7 - x % 8)) & 1);
    case 4:
        return paletteColour(data, dib, (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F);
    case 8:
        return paletteColour(data, dib, row[x]);
    case 24: {
        const uint8_t* pixel = row + static_cast<size_t>(x) * 3;
        return qRgb(pixel[2], pixel[1], pixel[0]);
    }
    default: {
        const uint8_t* pixel = row + static_cast<size_t>(x) * 4;
        return qRgba(pixel[2], pixel[1], pixel[0], pixel[3]);
    }
    }
}

// Whether a 32-bit image uses its alpha; one whose alpha is all zero was made
// for the mask alone.
bool usesAlpha(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(pixels, pixels + image.width(),
                        [](QRgb pixel) { return qAlpha(pixel) != 0; }))
            return true;
    }
    return false;
}

void applyMask(const uint8_t* data, const DibLayout& dib, QImage& image)
{
    for (int y = 0; y < dib.height; ++y) {
        const uint8_t* row = data + dib.maskOffset + (dib.height - 1 - y) * dib.maskStride;
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < dib.width; ++x) {
            const bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
            const QRgb pixel = pixels[x];
            pixels[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), transparent ? 0 : 255);
        }
    }
}

// Row by row through the image's own memory, not a call per pixel: the program decodes its
// icon as it starts, where under emulation every call counts.
QImage decodeDib(const uint8_t* data, size_t size)
{
    DibLayout dib;
    if (!readLayout(data, size, dib))
        return {};
    QImage image(dib.width, dib.height, QImage::Format_ARGB32);
    for (int y = 0; y < dib.height; ++y) {
        const uint8_t* row = data + dib.colourOffset + (dib.height - 1 - y) * dib.colourStride;
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < dib.width; ++x)
            pixels[x] = colourAt(data, dib, row, x);
    }
    if (dib.bitCount != 32 || !usesAlpha(image)) {
        if (!dib.hasMask)
            return {};
        applyMask(data, dib, image);
    }
    return image;
}

QImage decodeImage(const uint8_t* data, size_t size)
{
    static constexpr uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= sizeof png && std::memcmp(data, png, sizeof png) == 0)
        return QImage::fromData(data, static_cast<int>(size), "PNG")
            .convertToFormat(QImage::Format_ARGB32);
    return decodeDib(data, size);
}

QImage loadImage(HINSTANCE instance, WORD id)
{
    const std::span<const uint8_t> image =
        wce::resourceBytes(instance, MAKEINTRESOURCEW(id), RT_ICON);
    return image.empty() ? QImage() : decodeImage(image.data(), image.size());
}

// A group is a 6-byte header (reserved 0, type 1, count), then 14 bytes per
// image, the image's resource ID in the last two.
std::vector<QImage> loadGroup(HINSTANCE instance, const uint8_t* group, size_t size)
{
    std::vector<QImage> images;
    wce::ByteReader reader(group, size);
    const auto reserved = reader.read<uint16_t>();
    const auto type = reader.read<uint16_t>();
    const auto count = reader.read<uint16_t>();
    if (!reader.ok() || reserved != 0 || type != 1)
        return images;
    for (uint16_t i = 0; i < count; ++i) {
        reader.skip(12);
        const auto id = reader.read<uint16_t>();
        if (!reader.ok())
            break;
        QImage image = loadImage(instance, id);
        if (!image.isNull())
            images.push_back(std::move(image));
    }
    return images;
}

IconObject* iconFrom(HICON handle)
{
    for (auto& [group, icon] : icons()) {
        if (reinterpret_cast<HICON>(icon.get()) == handle)
            return icon.get();
    }
    return nullptr;
}

} // namespace

// A null instance asks Win32 for the system's predefined icons, of which this
// platform has none.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    if (instance == nullptr) {
        wce::refuse(__func__, "there are no predefined icons");
        return nullptr;
    }
    const std::span<const uint8_t> group = wce::resourceBytes(instance, name, RT_GROUP_ICON);
    if (group.empty())
        return nullptr;
    auto& known = icons()[group.data()];
    if (!known) {
        std::vector<QImage> images = loadGroup(instance, group.data(), group.size());
        if (images.empty()) {
            icons().erase(group.data());
            wce::refuse(__func__, "the icon group has no image that can be read");
            return nullptr;
        }
        known = std::make_unique<IconObject>(IconObject{std::move(images), {}});
    }
    return reinterpret_cast<HICON>(known.get());
}

QIcon wce::wceIcon(HICON handle)
{
    IconObject* icon = iconFrom(handle);
    if (icon == nullptr || QGuiApplication::instance() == nullptr)
        return {};
    if (icon->icon.isNull()) {
        for (const QImage& image : icon->images)
            icon->icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon->icon;
}
