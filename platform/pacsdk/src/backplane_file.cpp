#include "backplane_file.h"
#include "config_values.h"
#include "slot_settings.h"
#include "toml_parser_workarounds.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace pacsdk
{

namespace
{

toml::table parse(std::string_view text, const std::string& file)
{
    try {
        return toml::parse(non_ascii_replaced(text), file);
    } catch (const toml::parse_error& error) {
        std::string what(error.description());
        std::replace(what.begin(), what.end(), '\n', ' ');
        throw ConfigFault{error.source().begin.line, "", what};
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
        backplane.slots[slot] = read_slot(slot, settings, backplane.links);
    }
}

} // namespace

std::string read_backplane_text(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ConfigFault{0, "", "the file cannot be read"};
    // An empty file is a backplane with every slot empty, not a fault.
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw ConfigFault{0, "", "the file cannot be read"};
    return text;
}

Backplane read_backplane_file(const std::string& file)
{
    return parse_backplane_text(read_backplane_text(file), file);
}

Backplane parse_backplane_text(std::string_view text, const std::string& file)
{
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
