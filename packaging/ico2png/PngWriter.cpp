/*
 * Builds a PNG file in memory: the signature, then the IHDR, IDAT and IEND chunks. The pixel rows
 * first get their filter bytes, then are wrapped in a zlib stream, which becomes the IDAT data.
 * Two checksums are involved: CRC-32 closes each chunk and Adler-32 closes the zlib stream, both
 * written highest byte first.
 */
#include "PngWriter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace ico2png {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t crc32(const std::uint8_t* data, std::size_t size)
{
    // Built once, on the first call. Entry n is what eight single-bit steps make of the byte n, so
    // the loop below can take a whole byte at a time.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const Bytes& data)
{
    // Taking the remainder at each step keeps both sums below 65521, so each fits its 16-bit half
    // of the result. The single byte 5 gives a = 6 and b = 6, hence 0x00060006.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void putBigEndian32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, but the CRC covers the type as well, which is why typeAt is
// noted after the length is written.
void putChunk(Bytes& out, std::string_view type, const Bytes& data)
{
    putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian32(out, crc32(out.data() + typeAt, out.size() - typeAt));
}

// PNG wants each row led by its filter type; 0 leaves the row as it is.
Bytes filteredRows(int width, int height, const Bytes& rgba)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    Bytes raw;
    raw.reserve((stride + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(stride * y);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(stride));
    }
    return raw;
}

// A zlib stream made of deflate's uncompressed blocks (at most 65535 bytes each).
Bytes storedZlib(const Bytes& raw)
{
    Bytes z{0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so even empty input gets the final block that deflate requires.
    // 70000 bytes become blocks of 65535 and 4465.
    do {
        const std::size_t len = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + len == raw.size();
        z.push_back(last ? 1 : 0);
        // The length goes low byte first, followed by its complement: 5 is written as 05 00 FA FF.
        z.push_back(static_cast<std::uint8_t>(len));
        z.push_back(static_cast<std::uint8_t>(len >> 8));
        z.push_back(static_cast<std::uint8_t>(~len));
        z.push_back(static_cast<std::uint8_t>(~len >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + len));
        at += len;
    } while (at < raw.size());
    putBigEndian32(z, adler32(raw));
    return z;
}

} // namespace

// The caller must pass at least width * height * 4 bytes in rgba, because filteredRows copies the
// rows without checking the size.
Bytes writePng(int width, int height, const Bytes& rgba)
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBigEndian32(header, static_cast<std::uint32_t>(width));
    putBigEndian32(header, static_cast<std::uint32_t>(height));
    // 8 bits per channel, colour with alpha, deflate, adaptive filters, no interlace.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", storedZlib(filteredRows(width, height, rgba)));
    putChunk(png, "IEND", {});
    return png;
}

} // namespace ico2png
