/*
 * Computes a channel's value from text attributes. One libiio request passes each attribute to a
 * callback, which keeps the four that matter in an Attributes; the value is then taken from input,
 * or else worked out from raw, offset and scale. Each attribute used goes through the same steps:
 * take the text already brought or ask for it alone, then parse it strictly. The step that fails
 * writes the cause to why, and the empty optional is handed up unchanged.
 */
#include "iio_channel_value.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace pacsdk
{

namespace
{

// The attributes a value is made of, as the one request of all of them brought them.
struct Attributes {
    // Empty means the request did not bring the attribute, which leads to a second read; a text
    // that was brought but is blank counts as not a number.
    std::optional<std::string> input, raw, offset, scale;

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

// Called by libiio once per attribute. The text is copied because the buffer belongs to libiio,
// and strnlen ends it at its NUL without going past length. Returning 0 lets the walk go on to the
// next attribute.
int keep_attribute(iio_channel*, const char* name, const char* value, std::size_t length,
                   void* attributes)
{
    std::optional<std::string>* kept = static_cast<Attributes*>(attributes)->named(name);
    if (kept != nullptr)
        kept->emplace(value, strnlen(value, length));
    return 0;
}

std::string_view trimmed(std::string_view text)
{
    // For " 42\n" first is 1 and the last kept position is 2, so two characters remain; text of
    // blanks only gives an empty view.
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
    // The whole text must be used up: "12 mV" parses as 12 but stops before " mV", so it is
    // refused rather than cut to 12.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        !std::isfinite(number))
        return std::nullopt;
    return number;
}

// The read of all attributes leaves out one that could not be read without saying why; asking
// for it alone brings the reason. Only a failed read pays for that second request.
std::optional<std::string> read_alone(iio_channel* channel, const char* name, std::string& why)
{
    std::array<char, 256> text{};
    // A negative result is a negated errno code, hence the sign change before strerror.
    const ssize_t got = iio_channel_attr_read(channel, name, text.data(), text.size());
    if (got < 0) {
        why = std::string("attribute ") + name +
              " cannot be read: " + std::strerror(static_cast<int>(-got));
        return std::nullopt;
    }
    return std::string(text.data(), strnlen(text.data(), text.size()));
}

std::optional<double> attribute_value(iio_channel* channel, const char* name,
                                      const std::optional<std::string>& brought, std::string& why)
{
    const std::optional<std::string> text = brought ? brought : read_alone(channel, name, why);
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

// The default stands in only for an attribute the channel does not have. One that exists but
// cannot be read or parsed fails the value, since assuming offset 0 or scale 1 would give a wrong
// reading.
std::optional<double> value_or(iio_channel* channel, const char* name,
                               const std::optional<std::string>& brought, double absent,
                               std::string& why)
{
    return has(channel, name) ? attribute_value(channel, name, brought, why) : absent;
}

std::optional<double> raw_value(iio_channel* channel, const Attributes& got, std::string& why)
{
    const std::optional<double> raw = attribute_value(channel, "raw", got.raw, why);
    if (!raw)
        return std::nullopt;
    const std::optional<double> offset = value_or(channel, "offset", got.offset, 0.0, why);
    if (!offset)
        return std::nullopt;
    const std::optional<double> scale = value_or(channel, "scale", got.scale, 1.0, why);
    if (!scale)
        return std::nullopt;
    // The offset is in raw units, so it is added before scaling: raw 1000, offset -100 and scale
    // 0.5 give 450.
    return (*raw + *offset) * *scale;
}

} // namespace

std::optional<double> iio_channel_value(iio_channel* channel, std::string& why)
{
    Attributes got;
    const int read = iio_channel_attr_read_all(channel, keep_attribute, &got);
    if (read < 0) {
        why = std::string("the channel's attributes cannot be read: ") + std::strerror(-read);
        return std::nullopt;
    }
    // This asks whether the channel has the attribute, not whether the request brought it, so an
    // unreadable input is reported as a failure and does not fall back to raw.
    if (has(channel, "input"))
        return attribute_value(channel, "input", got.input, why);
    if (!has(channel, "raw")) {
        why = "the channel has neither an input nor a raw attribute";
        return std::nullopt;
    }
    return raw_value(channel, got, why);
}

} // namespace pacsdk
