// Where each key of an accepted backplane file stands, so that a line of `pacsdk check` about a
// key names its line as a fault's line does.
#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace pacsdk::tool
{

class KeyLines
{
public:
    // The text of a file that the library accepted.
    explicit KeyLines(std::string_view text);

    // The line of a dotted key ("slot.0.first_register") or table ("slot.3"), 0 when the file
    // does not hold it.
    uint32_t line_of(const std::string& key) const;

private:
    toml::table m_table;
};

} // namespace pacsdk::tool
