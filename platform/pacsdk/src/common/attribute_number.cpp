/*
 * Turns text into a finite double, or into a quoted, shortened form for a message; neither
 * function keeps state.
 */
#include "common/attribute_number.h"

#include <charconv>
#include <cmath>

namespace pacsdk
{

namespace
{

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

} // namespace

// The kernel writes decimal numbers; from_chars would also take "nan" and "inf" for some.
std::optional<double> number_in(std::string_view text)
{
    const std::string_view digits = trimmed(text);
    double number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars stops at the first character it cannot use, so "12 34" yields 12 with end at the
    // inner blank and is refused.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::string shown_text(std::string_view text)
{
    std::string shown(text.substr(0, 40));
    for (char& c : shown) {
        if (c < ' ' || c > '~')
            c = '?';
    }
    return "\"" + shown + (text.size() > 40 ? "...\"" : "\"");
}

} // namespace pacsdk
