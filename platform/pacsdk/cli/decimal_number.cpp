/*
 * Builds CLI11 validators that check an option's text and rewrite it in place before the parser
 * converts it. Both public functions go through decimal_validator and differ in their range, their
 * shown name and the wording of a refusal. The text passes three steps in order: its form, its
 * range, then the removal of leading zeros.
 */
#include "decimal_number.h"

#include "common/printable.h"

#include <charconv>
#include <climits>
#include <optional>

namespace pacsdk::tool
{

namespace
{

bool is_decimal(const std::string& text)
{
    // A leading minus is skipped, a plus is not, so "+5" is refused. The size test refuses an
    // empty text and a lone "-", in which the search would find no wrong character.
    const std::size_t digits = text.rfind('-', 0) == 0 ? 1 : 0;
    return text.size() > digits &&
           text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// The number, or none when it does not fit.
std::optional<long long> number_of(const std::string& text)
{
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars reports overflow through its error code and never throws. Its end must be the end
    // of the text, so a partly read number counts as none.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// The parser reads a leading 0 as octal: the text it gets has none.
void without_leading_zeros(std::string& text)
{
    const std::size_t digits = text.rfind('-', 0) == 0 ? 1 : 0;
    const std::size_t first_kept = text.find_first_not_of('0', digits);
    // For "-007" digits is 1 and first_kept is 3, so two characters go and "-7" is left. For "000"
    // nothing but zeros is found, and the bound of size - 1 keeps the last one as "0".
    text.erase(digits, std::min(first_kept, text.size() - 1) - digits);
}

// The text checked and made ready for the parser; what is wrong with it otherwise, by the
// range's own words.
template <typename OutOfRange>
CLI::Validator decimal_validator(long long lowest, long long highest, const std::string& name,
                                 OutOfRange out_of_range)
{
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            if (!is_decimal(text))
                return printable(text) + " is not a whole number in decimal";
            const std::optional<long long> number = number_of(text);
            // The text is known to be digits here, so a missing number means that it overflowed
            // long long; it is refused like any other value beyond the range.
            if (!number || *number < lowest || *number > highest)
                return out_of_range(text, number);
            without_leading_zeros(text);
            // An empty string tells CLI11 that the text is accepted.
            return {};
        },
        name);
}

} // namespace

CLI::Validator decimal_in(long long lowest, long long highest)
{
    return decimal_validator(lowest, highest,
                             "INT in [" + std::to_string(lowest) + " - " + std::to_string(highest) +
                                 "]",
                             [=](const std::string& text, const std::optional<long long>&) {
                                 return "Value " + text + " not in range " +
                                        std::to_string(lowest) + " to " + std::to_string(highest);
                             });
}

CLI::Validator channel_number()
{
    return decimal_validator(0, INT_MAX, "INT from 0",
                             [](const std::string& text, const std::optional<long long>& number) {
                                 return text + (number && *number < 0
                                                    ? ": channels count from 0"
                                                    : ": no module has that many channels");
                             });
}

} // namespace pacsdk::tool
