// A number as a sysfs attribute or a device's answer holds it, and that text as a failure line
// shows it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pacsdk
{

// The decimal number of the text, blanks around it allowed; none for anything else, "nan" and
// "inf" among them.
std::optional<double> number_in(std::string_view text);

// The text in quotes, only its first 40 characters and any that are not printable as "?", so
// that what a device gave shows in one short line.
std::string shown_text(std::string_view text);

} // namespace pacsdk
