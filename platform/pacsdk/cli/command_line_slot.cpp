#include "command_line_slot.h"
#include "decimal_number.h"
#include "exit_codes.h"

#include "backplane/backplane_file.h"
#include "backplane/slot_settings.h"
#include "common/invariant.h"
#include "common/printable.h"
#include "transport/transport_row.h"

#include <cstdio>
#include <regex>

namespace pacsdk::tool
{

namespace
{

// The file's numbers are decimal; anything else is text, which the key's own check refuses
// where it wants a number.
bool stands_as_it_is(const std::string& value)
{
    static const std::regex literal(R"([+-]?[0-9]+(\.[0-9]+)?([eE][+-]?[0-9]+)?|true|false)");
    return std::regex_match(value, literal);
}

std::string quoted(const std::string& value)
{
    std::string text = "\"";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

std::string toml_scalar(const std::string& value)
{
    return stands_as_it_is(value) ? value : quoted(value);
}

// A last comma ends the list, so that a list of one can be given: "voltage0,".
std::string toml_list(const std::string& value)
{
    const std::size_t end = value.ends_with(',') ? value.size() - 1 : value.size();
    std::string list;
    for (std::size_t start = 0; start <= end;) {
        const std::size_t comma = std::min(value.find(',', start), end);
        list += (list.empty() ? "" : ", ") + toml_scalar(value.substr(start, comma - start));
        start = comma + 1;
    }
    return "[" + list + "]";
}

std::string toml_value(const std::string& value)
{
    return value.find(',') == std::string::npos ? toml_scalar(value) : toml_list(value);
}

// "--key unit=0: slot.0.unit: 0 is out of range 1 to 247": the word of the line the fault is
// on, the table's own line (its header) naming no word.
std::string fault_line(const std::vector<std::string>& words, const ConfigFault& fault)
{
    const bool on_a_word = fault.line >= 2 && fault.line - 2 < words.size();
    const std::string word = on_a_word ? " " + words[fault.line - 2] : "";
    const std::string key = fault.key.empty() ? "" : fault.key + ": ";
    return "pacsdk: " + printable("--key" + word + ": " + key + fault.what) + "\n";
}

} // namespace

void add_slot_source_options(CLI::App& command, SlotSource& source)
{
    command
        .add_option("--key", source.keys,
                    "A key of the slot's table, in place of the file's slot: transport=tcp, "
                    "host=10.0.0.5, unit=3, channel_ids=voltage0,voltage1 (a list by its commas; "
                    "voltage0, a list of one)")
        ->option_text("KEY=VALUE ...");
    command
        .add_option("--timeout", source.timeout_ms,
                    "Milliseconds for each read, in place of the slot's timeout_ms")
        ->transform(decimal_in(1, 60000))
        ->option_text("MS");
}

Result<std::string> slot_table_of(int slot, const std::vector<std::string>& words)
{
    static const std::regex key_and_value("([a-z0-9_]+)=(.*)");
    std::string table = "[slot." + std::to_string(slot) + "]\n";
    for (const std::string& word : words) {
        std::smatch match;
        if (!std::regex_match(word, match, key_and_value))
            return failed(FailureKind::refused,
                          "--key " + word + ": not KEY=VALUE, with a key of a slot's table");
        table += match[1].str() + " = " + toml_value(match[2].str()) + "\n";
    }
    return table;
}

tl::expected<std::shared_ptr<const Backplane>, int>
command_line_backplane(int slot, const std::vector<std::string>& words)
{
    const Result<std::string> table = slot_table_of(slot, words);
    if (!table) {
        std::fprintf(stderr, "pacsdk: %s\n", printable(table.error().text).c_str());
        return tl::unexpected(exit_usage);
    }
    try {
        auto backplane =
            std::make_shared<const Backplane>(parse_backplane_text(*table, "the command line"));
        // The library refuses a setting that is not ASCII text, so what it took prints as it is.
        std::fprintf(stderr, "# slot %d as the command line gives it, for the backplane file:\n%s",
                     slot, table->c_str());
        return backplane;
    } catch (const ConfigFault& fault) {
        std::fputs(fault_line(words, fault).c_str(), stderr);
        return tl::unexpected(exit_usage);
    }
}

std::shared_ptr<const Backplane> with_timeout(const std::shared_ptr<const Backplane>& backplane,
                                              int timeout_ms)
{
    auto timed = std::make_shared<Backplane>(*backplane);
    const toml::table timeout{{"timeout_ms", timeout_ms}};
    for (Module& module : timed->slots) {
        if (module.transport == nullptr || module.transport->default_timeout_ms == 0)
            continue;
        try {
            module = with_settings(module, timeout);
        } catch (const ConfigFault&) {
            // --timeout takes the range of timeout_ms, which every transport with one shares.
            invariant_broken("--timeout within the range of timeout_ms", __FILE__, __LINE__);
        }
    }
    return timed;
}

} // namespace pacsdk::tool
