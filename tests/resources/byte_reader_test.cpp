// The bounded reader of resource bytes at its edges: a field that fits to the last byte is
// read, one that runs a single byte past the end is not, gives zero and stops the reader.
// The bytes after the end are not zero, so a read past it shows in the value.
#include <wce/byte_reader.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>

namespace
{

struct Edge {
    const char* what;
    // How many of the bytes 01 02 03 ... the reader is given.
    size_t size;
    std::function<uint64_t(wce::ByteReader&)> read;
    uint64_t value;
    bool ok;
    size_t offset;
};

TEST(ByteReader, ReadsUpToTheLastByteAndNotOneByteMore)
{
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    const Edge edges[] = {
        {"a word that ends the data", 4, [](auto& in) { return in.template read<uint32_t>(); },
         0x04030201, true, 4},
        {"a word one byte too long", 3, [](auto& in) { return in.template read<uint32_t>(); }, 0,
         false, 0},
        {"a peek one byte too long", 3, [](auto& in) { return in.template peek<uint32_t>(); }, 0,
         true, 0},
        {"a second half-word one byte too long", 3,
         [](auto& in) {
             return in.template read<uint16_t>() + (in.template read<uint16_t>() << 16);
         },
         0x0201, false, 2},
        {"a byte after a failed read, which would fit", 3,
         [](auto& in) { return in.template read<uint32_t>() + in.template read<uint8_t>(); }, 0,
         false, 0},
        {"a skip to the end", 4,
         [](auto& in) {
             in.skip(4);
             return 0;
         },
         0, true, 4},
        {"a skip one byte past the end", 4,
         [](auto& in) {
             in.skip(5);
             return in.template read<uint8_t>();
         },
         0, false, 0},
        {"a seek to the end", 4,
         [](auto& in) {
             in.seek(4);
             return in.remaining();
         },
         0, true, 4},
        {"a seek one byte past the end", 4,
         [](auto& in) {
             in.seek(5);
             return in.template read<uint8_t>();
         },
         0, false, 0},
        {"an alignment to the end", 4,
         [](auto& in) {
             in.template read<uint8_t>();
             in.alignTo4();
             return in.remaining();
         },
         0, true, 4},
        {"an alignment one byte past the end", 3,
         [](auto& in) {
             in.template read<uint8_t>();
             in.alignTo4();
             return in.template read<uint8_t>();
         },
         0, false, 1},
        {"a string with no terminating zero", 4,
         [](auto& in) { return static_cast<uint64_t>(in.readString().size()); }, 2, false, 4},
    };
    for (const Edge& edge : edges) {
        SCOPED_TRACE(edge.what);
        wce::ByteReader in(bytes.data(), edge.size);
        EXPECT_EQ(edge.read(in), edge.value);
        EXPECT_EQ(in.ok(), edge.ok);
        EXPECT_EQ(in.offset(), edge.offset);
    }
}

} // namespace
