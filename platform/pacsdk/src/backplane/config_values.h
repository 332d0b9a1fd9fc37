// Readers of the backplane file's typed values; each refuses the file with a fault that names
// the value's line and key.
#pragma once

#include "backplane/backplane_file.h"

#include <toml++/toml.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace pacsdk
{

// A value of the file with the dotted name that a fault message shows, such as "slot.2.unit".
struct Setting {
    const toml::node& node;
    std::string key;
};

// The file's TOML, kept from the parser's faults (toml_parser_workarounds.h); throws ConfigFault.
toml::table parse_config_toml(std::string_view text, const std::string& file);

[[noreturn]] void refuse(const Setting& setting, std::string what);

int64_t integer_in(const Setting& setting, int64_t lowest, int64_t highest);
double number_of(const Setting& setting);
bool flag_of(const Setting& setting);
// Non-empty ASCII text of at most `longest` characters.
std::string text_of(const Setting& setting, std::size_t longest);
std::string choice_of(const Setting& setting, std::initializer_list<std::string_view> allowed);
std::string choice_of(const Setting& setting, std::span<const std::string_view> allowed);

} // namespace pacsdk
