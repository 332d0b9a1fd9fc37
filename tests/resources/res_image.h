// Builds .res images in memory, so that tests can hand the resource functions
// sections with any content, damaged ones included.
#ifndef TESTS_RESOURCES_RES_IMAGE_H
#define TESTS_RESOURCES_RES_IMAGE_H

#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

using Bytes = std::vector<uint8_t>;
using ResName = std::variant<uint16_t, std::u16string>;

// Writes the low byte first, whatever the host's byte order: 0x1030 becomes 30 10.
inline void appendWord(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void appendDword(Bytes& out, uint32_t value)
{
    appendWord(out, static_cast<uint16_t>(value));
    appendWord(out, static_cast<uint16_t>(value >> 16));
}

// Counts from the start of the vector, so the vector must itself begin on a four-byte boundary of
// the image. Five bytes become eight; eight stay as they are.
inline void padTo4(Bytes& out)
{
    while (out.size() % 4 != 0)
        out.push_back(0);
}

// A number is written as the word 0xFFFF and the number, 14 as FF FF 0E 00; a string as its units
// and a zero.
inline void appendName(Bytes& out, const ResName& name)
{
    if (const auto* number = std::get_if<uint16_t>(&name)) {
        appendWord(out, 0xFFFF);
        appendWord(out, *number);
        return;
    }
    for (char16_t c : std::get<std::u16string>(name))
        appendWord(out, c);
    appendWord(out, 0);
}

// Starts, as the resource compiler does, with the empty entry of type 0.
class ResImage
{
public:
    ResImage() { add(uint16_t{0}, uint16_t{0}, 0, {}); }

    ResImage& add(const ResName& type, const ResName& name, uint16_t language, const Bytes& data)
    {
        Bytes header;
        appendName(header, type);
        appendName(header, name);
        // The two size fields that go before the header take 8 bytes, so padding it on its own
        // also aligns it in the image.
        padTo4(header);
        appendDword(header, 0);     // data version
        appendWord(header, 0x1030); // memory flags
        appendWord(header, language);
        appendDword(header, 0); // version
        appendDword(header, 0); // characteristics
        // The size leaves out the padding that follows the data.
        appendDword(bytes_, static_cast<uint32_t>(data.size()));
        // The header's size includes the two size fields: with two numeric names it is 24 + 8 =
        // 32.
        appendDword(bytes_, static_cast<uint32_t>(header.size() + 8));
        bytes_.insert(bytes_.end(), header.begin(), header.end());
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        padTo4(bytes_);
        return *this;
    }

    // The reference lasts as long as the object, so a caller that builds on a temporary must copy
    // the bytes in the same expression.
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

inline Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

#endif
