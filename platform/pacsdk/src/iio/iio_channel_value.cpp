#include "iio/iio_channel_value.h"
#include "common/attribute_number.h"
#include "iio/sysfs_attribute.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace pacsdk
{

namespace
{

// The attributes a value is made of, as the one request of all of them brought them, and how
// one that it did not bring is read.
struct Attributes {
    AttributeReads reads = AttributeReads::all_in_one_request;
    const Deadline* deadline = nullptr;
    std::optional<std::string> input, raw, offset, scale;
    // The first attribute that came with a NUL byte before its end: no number at all.
    const char* with_nul = nullptr;

    std::optional<std::string>* named(std::string_view name)
    {
        if (name == "input")
            return &input;
        if (name == "raw")
            return &raw;
        if (name == "offset")
            return &offset;
        return name == "scale" ? &scale : nullptr;
    }
};

// libiio gives an attribute with its last byte, the newline, made a NUL; a NUL before that is
// the file's own, and whatever follows it would be lost.
bool holds_nul(const char* value, std::size_t length)
{
    return length > 0 && strnlen(value, length) < length - 1;
}

int keep_attribute(iio_channel*, const char* name, const char* value, std::size_t length,
                   void* attributes)
{
    auto& got = *static_cast<Attributes*>(attributes);
    std::optional<std::string>* kept = got.named(name);
    if (kept == nullptr)
        return 0;
    kept->emplace(value, strnlen(value, length));
    if (holds_nul(value, length) && got.with_nul == nullptr)
        got.with_nul = name;
    return 0;
}

// libiio tells an answer that iiod did not give within the context's timeout, which is what was
// left of the read's, as a broken pipe: a request that fails once the deadline has passed
// timed out.
tl::unexpected<Failure> request_failed(const Attributes& got, const std::string& what, int error)
{
    if (got.deadline != nullptr && got.deadline->passed())
        return timed_out(*got.deadline, "waiting for the answer");
    return failed_with_errno(what, error);
}

tl::unexpected<Failure> holding_nul(const char* name)
{
    return failed(FailureKind::bad_answer, std::string("attribute ") + name + " holds a NUL byte");
}

// The read of all attributes leaves out one that could not be read without saying why; asking
// for it alone brings the reason, and over the network only a failed read pays for that second
// request.
// Through sysfs the file is read as the kernel wrote it, so that a value cut short is seen.
Result<std::string> read_alone(iio_channel* channel, const char* name, const Attributes& got)
{
    if (got.reads == AttributeReads::each_needed_alone)
        return sysfs_attribute(channel, name);
    std::array<char, 256> text{};
    const ssize_t length = iio_channel_attr_read(channel, name, text.data(), text.size());
    if (length < 0)
        return request_failed(got, std::string("attribute ") + name + " cannot be read",
                              static_cast<int>(-length));
    if (holds_nul(text.data(), std::min(static_cast<std::size_t>(length), text.size())))
        return holding_nul(name);
    return std::string(text.data(), strnlen(text.data(), text.size()));
}

Result<double> attribute_value(iio_channel* channel, const char* name,
                               const std::optional<std::string>& brought, const Attributes& got)
{
    const Result<std::string> text = brought ? *brought : read_alone(channel, name, got);
    if (!text)
        return tl::unexpected(text.error());
    if (const std::optional<double> number = number_in(*text))
        return *number;
    return failed(FailureKind::bad_answer,
                  std::string("attribute ") + name + " is not a number: " + shown_text(*text));
}

bool has(iio_channel* channel, const char* name)
{
    return iio_channel_find_attr(channel, name) != nullptr;
}

Result<double> value_or(iio_channel* channel, const char* name,
                        const std::optional<std::string>& brought, const Attributes& got,
                        double absent)
{
    return has(channel, name) ? attribute_value(channel, name, brought, got) : absent;
}

Result<double> raw_value(iio_channel* channel, const Attributes& got, IioChannelSource& source)
{
    Result<double> raw = attribute_value(channel, "raw", got.raw, got);
    if (!raw)
        return raw;
    Result<double> offset = value_or(channel, "offset", got.offset, got, 0.0);
    if (!offset)
        return offset;
    Result<double> scale = value_or(channel, "scale", got.scale, got, 1.0);
    if (!scale)
        return scale;
    source.raw = *raw;
    source.offset = *offset;
    source.scale = *scale;
    return (*raw + *offset) * *scale;
}

} // namespace

Result<double> iio_channel_value(iio_channel* channel, AttributeReads reads,
                                 const Deadline* deadline, IioChannelSource* source)
{
    IioChannelSource unwanted;
    IioChannelSource& made_of = source != nullptr ? *source : unwanted;
    // Those not brought here are read alone as the value needs them.
    Attributes got;
    got.reads = reads;
    got.deadline = deadline;
    const int read = reads == AttributeReads::all_in_one_request
                         ? iio_channel_attr_read_all(channel, keep_attribute, &got)
                         : 0;
    if (read < 0)
        return request_failed(got, "the channel's attributes cannot be read", -read);
    if (got.with_nul != nullptr)
        return holding_nul(got.with_nul);
    if (has(channel, "input")) {
        Result<double> input = attribute_value(channel, "input", got.input, got);
        if (input)
            made_of.input = *input;
        return input;
    }
    if (!has(channel, "raw"))
        return failed(FailureKind::not_found,
                      "the channel has neither an input nor a raw attribute");
    return raw_value(channel, got, made_of);
}

} // namespace pacsdk
