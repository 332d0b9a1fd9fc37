#include "iio/iio_channel_value.h"
#include "iio/sysfs_attribute.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace pacsdk
{

namespace
{

// The attributes a value is made of, as the one request of all of them brought them, and how
// one that it did not bring is read.
struct Attributes {
    AttributeReads reads = AttributeReads::all_in_one_request;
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

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// Shown in a failure line, so only a short, printable part of what the device gave.
std::string shown(std::string_view text)
{
    std::string shown(text.substr(0, 40));
    for (char& c : shown) {
        if (c < ' ' || c > '~')
            c = '?';
    }
    return "\"" + shown + (text.size() > 40 ? "...\"" : "\"");
}

// The kernel writes decimal numbers; from_chars would also take "nan" and "inf" for some.
std::optional<double> number_in(std::string_view text)
{
    const std::string_view digits = trimmed(text);
    double number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        !std::isfinite(number))
        return std::nullopt;
    return number;
}

// The read of all attributes leaves out one that could not be read without saying why; asking
// for it alone brings the reason, and over the network only a failed read pays for that second
// request.
// Through sysfs the file is read as the kernel wrote it, so that a value cut short is seen.
std::optional<std::string> read_alone(iio_channel* channel, const char* name, AttributeReads reads,
                                      std::string& why)
{
    if (reads == AttributeReads::each_needed_alone)
        return sysfs_attribute(channel, name, why);
    std::array<char, 256> text{};
    const ssize_t got = iio_channel_attr_read(channel, name, text.data(), text.size());
    if (got < 0) {
        why = std::string("attribute ") + name +
              " cannot be read: " + std::strerror(static_cast<int>(-got));
        return std::nullopt;
    }
    if (holds_nul(text.data(), std::min(static_cast<std::size_t>(got), text.size()))) {
        why = std::string("attribute ") + name + " holds a NUL byte";
        return std::nullopt;
    }
    return std::string(text.data(), strnlen(text.data(), text.size()));
}

std::optional<double> attribute_value(iio_channel* channel, const char* name,
                                      const std::optional<std::string>& brought,
                                      AttributeReads reads, std::string& why)
{
    const std::optional<std::string> text =
        brought ? brought : read_alone(channel, name, reads, why);
    if (!text)
        return std::nullopt;
    const std::optional<double> number = number_in(*text);
    if (!number)
        why = std::string("attribute ") + name + " is not a number: " + shown(*text);
    return number;
}

bool has(iio_channel* channel, const char* name)
{
    return iio_channel_find_attr(channel, name) != nullptr;
}

std::optional<double> value_or(iio_channel* channel, const char* name,
                               const std::optional<std::string>& brought, AttributeReads reads,
                               double absent, std::string& why)
{
    return has(channel, name) ? attribute_value(channel, name, brought, reads, why) : absent;
}

std::optional<double> raw_value(iio_channel* channel, const Attributes& got, std::string& why,
                                ChannelSource& source)
{
    const std::optional<double> raw = attribute_value(channel, "raw", got.raw, got.reads, why);
    if (!raw)
        return std::nullopt;
    const std::optional<double> offset =
        value_or(channel, "offset", got.offset, got.reads, 0.0, why);
    if (!offset)
        return std::nullopt;
    const std::optional<double> scale = value_or(channel, "scale", got.scale, got.reads, 1.0, why);
    if (!scale)
        return std::nullopt;
    source.raw = raw;
    source.offset = offset;
    source.scale = scale;
    return (*raw + *offset) * *scale;
}

} // namespace

std::optional<double> iio_channel_value(iio_channel* channel, AttributeReads reads,
                                        std::string& why, ChannelSource* source)
{
    ChannelSource unwanted;
    ChannelSource& made_of = source != nullptr ? *source : unwanted;
    // Those not brought here are read alone as the value needs them.
    Attributes got;
    got.reads = reads;
    const int read = reads == AttributeReads::all_in_one_request
                         ? iio_channel_attr_read_all(channel, keep_attribute, &got)
                         : 0;
    if (read < 0) {
        why = std::string("the channel's attributes cannot be read: ") + std::strerror(-read);
        return std::nullopt;
    }
    if (got.with_nul != nullptr) {
        why = std::string("attribute ") + got.with_nul + " holds a NUL byte";
        return std::nullopt;
    }
    if (has(channel, "input")) {
        made_of.input = attribute_value(channel, "input", got.input, got.reads, why);
        return made_of.input;
    }
    if (!has(channel, "raw")) {
        why = "the channel has neither an input nor a raw attribute";
        return std::nullopt;
    }
    return raw_value(channel, got, why, made_of);
}

} // namespace pacsdk
