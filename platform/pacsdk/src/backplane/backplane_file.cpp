/*
 * Turns the text of a TOML backplane file into a filled Backplane and a list of faults. The text
 * is parsed into a tree, its top-level keys are walked, and each slot's table is handed to
 * read_slot. A fault thrown on the way is caught at the nearest of three levels, the slot, the
 * top-level key or the whole text, so that one bad slot does not hide the faults of the others.
 * The strict parse is the same review, except that it throws the first fault and gives up the
 * backplane.
 */
#include "backplane/backplane_file.h"
#include "backplane/backplane_text.h"
#include "backplane/config_values.h"
#include "backplane/slot_settings.h"
#include "backplane/toml_parser_workarounds.h"
#include "common/printable.h"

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
    const size_t quote = what.find('\'');
    const size_t end_quote = what.rfind('\'');
    // Equal positions mean no quote at all (both npos) or a single one, so there is no quoted name
    // to replace.
    if (what.find("cannot redefine existing") == std::string::npos || quote == end_quote)
        return what;
    const std::string key =
        key_written_at(input, error.source().begin.line, error.source().begin.column);
    // Only the text between the outermost quotes changes: with quotes at 10 and 14, the 3
    // characters from 11 are replaced. An empty key leaves the parser's own wording.
    if (!key.empty())
        what.replace(quote + 1, end_quote - quote - 1, key);
    return what;
}

// The reference points into the parsed tree and is good only while that tree lives.
const toml::table& table_of(const Setting& setting, const std::string& what)
{
    const toml::table* table = setting.node.as_table();
    if (table == nullptr)
        refuse(setting, what);
    return *table;
}

int16_t slot_number(const Setting& setting, std::string_view number)
{
    // Comparing text with text accepts one spelling for each slot: "1" is slot 1, while "01" and
    // "+1" are refused.
    for (int16_t slot = 0; slot < slot_count; ++slot) {
        if (number == std::to_string(slot))
            return slot;
    }
    refuse(setting, "unknown slot; slots are numbered " + slot_numbers());
}

void read_slot_of(const Setting& slot_setting, std::string_view number, Backplane& backplane)
{
    const int16_t slot = slot_number(slot_setting, number);
    const toml::table& settings = table_of(slot_setting, "must be a table of settings");
    // If read_slot throws, the assignment never happens and the slot stays empty, with a null
    // transport.
    backplane.slots[slot] = read_slot(slot, settings, backplane.shared, &backplane.labels[slot]);
}

// A slot with a fault adds no link, so the slots after it are read as they would be alone.
void read_slots(const Setting& setting, BackplaneReview& review)
{
    const toml::table& slots = table_of(setting, "must hold the tables [slot.0] to [slot." +
                                                     std::to_string(slot_count - 1) + "]");
    for (auto&& [number, node] : slots) {
        try {
            read_slot_of(Setting{node, setting.key + "." + std::string(number.str())}, number.str(),
                         review.backplane);
        } catch (const ConfigFault& fault) {
            review.faults.push_back(fault);
        }
    }
}

// The host names of DNS are at most this long, and a controller is often named by its own.
constexpr std::size_t max_controller_length = 253;

// Faults inside single slots are already collected by read_slots; what reaches the caller from
// here concerns the key itself.
void read_top_level_key(const Setting& setting, BackplaneReview& review)
{
    if (setting.key == "controller")
        review.backplane.controller = text_of(setting, max_controller_length);
    else if (setting.key == "slot")
        read_slots(setting, review);
    else
        refuse(setting, "unknown key; the file holds controller and [slot.N] tables");
}

} // namespace

toml::table parse_config_toml(std::string_view text, const std::string& file)
{
    const std::string input = non_ascii_replaced(text);
    if (const uint32_t line = line_with_too_many_key_parts(input))
        throw ConfigFault{line, "",
                          "a key or table name of more than " + std::to_string(max_key_parts) +
                              " dotted parts"};
    try {
        return toml::parse(input, file);
    } catch (const toml::parse_error& error) {
        // The position refers to the text that was parsed, so description_of gets input and not
        // text.
        throw ConfigFault{error.source().begin.line, "", description_of(error, input)};
    }
}

Backplane read_backplane_file(const std::string& file)
{
    return parse_backplane_text(read_backplane_text(file), file);
}

Backplane parse_backplane_text(std::string_view text, const std::string& file)
{
    BackplaneReview review = review_backplane_text(text, file);
    if (!review.faults.empty())
        throw review.faults.front();
    // A member of a local is not moved implicitly on return, so without std::move the backplane
    // would be copied.
    return std::move(review.backplane);
}

BackplaneReview review_backplane_text(std::string_view text, const std::string& file)
{
    BackplaneReview review;
    try {
        // A syntax fault skips the loop for the outer catch, leaving one fault and an empty
        // backplane.
        const toml::table root = parse_config_toml(text, file);
        for (auto&& [key, node] : root) {
            const Setting setting{node, std::string(key.str())};
            try {
                read_top_level_key(setting, review);
            } catch (const ConfigFault& fault) {
                review.faults.push_back(fault);
            }
        }
    } catch (const ConfigFault& fault) {
        review.faults.push_back(fault);
    }
    return review;
}

std::string fault_text(const std::string& file, const ConfigFault& fault)
{
    const std::string where = fault.line > 0 ? file + ":" + std::to_string(fault.line) : file;
    const std::string key = fault.key.empty() ? "" : fault.key + ": ";
    return printable(where + ": " + key + fault.what);
}

} // namespace pacsdk
