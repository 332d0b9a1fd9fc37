/*
 * Formats values as text and wraps that text for JSON and CSV output. Floats and doubles both pass
 * through one to_chars helper, and the optional and JSON member forms build on the double's text.
 */
#include "common/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace pacsdk
{

namespace
{

template <typename Number> std::string shortest_text(Number value)
{
    // The shortest form of a double needs at most 24 characters, so 64 always suffice and the
    // error code needs no check. to_chars writes no terminating NUL, hence the length from
    // end.ptr.
    std::array<char, 64> text{};
    const std::to_chars_result end = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), end.ptr);
}

} // namespace

std::string float_text(float value)
{
    // Kept as a float: 0.1f gives "0.1", where widening it to double first would give
    // "0.10000000149011612".
    return shortest_text(value);
}

std::string double_text(double value)
{
    return shortest_text(value);
}

std::string register_text(uint16_t value)
{
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "%04x", static_cast<unsigned>(value));
    return text.data();
}

std::string json_number(double value, const std::string& text)
{
    return std::isfinite(value) ? text : "\"" + text + "\"";
}

std::string json_string(const std::string& text)
{
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            std::array<char, 8> escape{};
            std::snprintf(escape.data(), escape.size(), "\\u%04x", static_cast<unsigned>(c));
            json += escape.data();
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string csv_field(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside the field is doubled, so a"b becomes "a""b".
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::string optional_text(const std::optional<double>& number)
{
    return number ? double_text(*number) : "";
}

std::string json_member(const char* name, const std::optional<double>& number)
{
    if (!number)
        return "";
    return std::string(",\"") + name + "\":" + json_number(*number, double_text(*number));
}

std::string joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

} // namespace pacsdk
