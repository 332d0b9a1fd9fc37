/*
 * Builds a Backplane from the file's text: the text is made fit for the parser, parsed, and walked
 * from the root through "slot" to each slot's table, which read_slot turns into a module. The
 * parser's own errors are rethrown as ConfigFault. The Backplane is local until the end, so a
 * fault leaves the caller with none.
 */
#include "backplane_file.h"
#include "backplane_text.h"
#include "config_values.h"
#include "slot_settings.h"
#include "toml_parser_workarounds.h"

#include <algorithm>

namespace pacsdk
{

namespace
{

// The parser's description on one line, naming a key defined twice as the file writes it.
std::string description_of(const toml::parse_error& error, std::string_view input)
{
    std::string what(error.description());
    std::replace(what.begin(), what.end(), '\n', ' ');
    // First and last quote, since the garbled key between them may hold quotes of its own. Equal
    // positions mean there is no quoted pair to replace.
    const size_t quote = what.find('\'');
    const size_t end_quote = what.rfind('\'');
    if (what.find("cannot redefine existing") == std::string::npos || quote == end_quote)
        return what;
    const std::string key =
        key_written_at(input, error.source().begin.line, error.source().begin.column);
    if (!key.empty())
        what.replace(quote + 1, end_quote - quote - 1, key);
    return what;
}

toml::table parse(std::string_view text, const std::string& file)
{
    const std::string input = non_ascii_replaced(text);
    // Has to come before the parse: a stack overflow there could not be caught as a parse_error.
    if (const uint32_t line = line_with_too_many_key_parts(input))
        throw ConfigFault{line, "",
                          "a key or table name of more than " + std::to_string(max_key_parts) +
                              " dotted parts"};
    try {
        return toml::parse(input, file);
    } catch (const toml::parse_error& error) {
        throw ConfigFault{error.source().begin.line, "", description_of(error, input)};
    }
}

const toml::table& table_of(const Setting& setting, const std::string& what)
{
    const toml::table* table = setting.node.as_table();
    if (table == nullptr)
        refuse(setting, what);
    return *table;
}

int16_t slot_number(const Setting& setting, std::string_view number)
{
    for (int16_t slot = 0; slot < slot_count; ++slot) {
        // Compared as text, so only the plain form matches: "2" is slot 2, while "02" is refused.
        if (number == std::to_string(slot))
            return slot;
    }
    refuse(setting, "unknown slot; slots are numbered " + slot_numbers());
}

void read_slots(const Setting& setting, Backplane& backplane)
{
    for (auto&& [number, node] : table_of(setting, "must hold the tables [slot.0] to [slot." +
                                                       std::to_string(slot_count - 1) + "]")) {
        const Setting slot_setting{node, setting.key + "." + std::string(number.str())};
        const int16_t slot = slot_number(slot_setting, number.str());
        const toml::table& settings = table_of(slot_setting, "must be a table of settings");
        // Keys of a table are unique and each slot has one spelling, so no slot is written twice.
        backplane.slots[slot] = read_slot(slot, settings, backplane.links);
    }
}

} // namespace

Backplane read_backplane_file(const std::string& file)
{
    return parse_backplane_text(read_backplane_text(file), file);
}

Backplane parse_backplane_text(std::string_view text, const std::string& file)
{
    // Each Setting refers to a node inside root, so root must outlive the walk. An empty file
    // passes and gives a Backplane with no slot read.
    const toml::table root = parse(text, file);
    Backplane backplane;
    for (auto&& [key, node] : root) {
        const Setting setting{node, std::string(key.str())};
        if (key.str() != "slot")
            refuse(setting, "unknown key; the file holds only [slot.N] tables");
        read_slots(setting, backplane);
    }
    return backplane;
}

} // namespace pacsdk
