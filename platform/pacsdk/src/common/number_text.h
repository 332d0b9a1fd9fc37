// Numbers as the tool writes them: the shortest text that reads back as the same value, never
// "%f", which turns the 2e-29 of a wrong word order into a plausible zero. The text does not
// follow the locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pacsdk
{

std::string float_text(float value);
std::string double_text(double value);
// A register as four hex digits, "3fc0".
std::string register_text(uint16_t value);
// The value as JSON has it: a number, or "nan", "inf" or "-inf" as a string, which JSON has no
// number for.
std::string json_number(double text_of_value, const std::string& text);
// Text as a JSON string, quotes and all.
std::string json_string(const std::string& text);
// A number that may be missing, as nothing then.
std::string optional_text(const std::optional<double>& number);
// ",\"name\":number", or nothing for a missing number.
std::string json_member(const char* name, const std::optional<double>& number);
// The parts with the separator between them.
std::string joined(const std::vector<std::string>& parts, const char* separator);
// Text as one CSV field, quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text);

} // namespace pacsdk
