// Numbers as the tool writes them: the shortest text that reads back as the same value, never
// "%f", which turns the 2e-29 of a wrong word order into a plausible zero. The text does not
// follow the locale.
#pragma once

#include <cstdint>
#include <string>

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
// Text as one CSV field, quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text);

} // namespace pacsdk
