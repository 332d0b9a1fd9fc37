// The two workarounds that need to know where a TOML file's keys are: a light pass that skips
// strings and comments as the parser does and tells keys from values by '=', '{' and ','.
#include "backplane/toml_parser_workarounds.h"

#include <algorithm>
#include <vector>

namespace pacsdk
{

namespace
{

// Past the string that opens at `at` with a quote. A one-line string ends at its line's end
// at the latest, as the parser refuses it there; a triple-quoted one may run across lines.
size_t past_string(std::string_view text, size_t at)
{
    const char quote = text[at];
    const bool escapes = quote == '"';
    const std::string_view triple(quote == '"' ? "\"\"\"" : "'''");
    if (text.substr(at, 3) == triple) {
        for (size_t next = at + 3; next < text.size(); ++next) {
            if (escapes && text[next] == '\\')
                ++next;
            else if (text.substr(next, 3) == triple)
                return std::min(text.find_first_not_of(quote, next), text.size());
        }
        return text.size();
    }
    for (size_t next = at + 1; next < text.size(); ++next) {
        if (text[next] == '\n' || text[next] == quote)
            return text[next] == quote ? next + 1 : next;
        if (escapes && text[next] == '\\' && next + 1 < text.size() && text[next + 1] != '\n')
            ++next;
    }
    return text.size();
}

size_t past_comment(std::string_view text, size_t at)
{
    return std::min(text.find('\n', at), text.size());
}

uint32_t line_at(std::string_view text, size_t at)
{
    return 1 + static_cast<uint32_t>(std::count(text.begin(), text.begin() + at, '\n'));
}

// Where a scan stands: in a key (or table name) or in a value, and inside which arrays and
// inline tables.
struct Place {
    bool in_value = false;
    int key_parts = 1;
    std::vector<char> open; // '[' or '{' of the values that enclose this place

    void start_key()
    {
        in_value = false;
        key_parts = 1;
    }
};

void step_in_key(Place& place, char c)
{
    if (c == '.')
        ++place.key_parts;
    else if (c == '=')
        place.in_value = true;
    else if (c == '}' && !place.open.empty())
        place.open.pop_back();
}

void step_in_value(Place& place, char c)
{
    if (c == '[' || c == '{')
        place.open.push_back(c);
    else if ((c == ']' || c == '}') && !place.open.empty())
        place.open.pop_back();
    if (c == '{')
        place.start_key();
}

// Moves the place past one character that is neither a quote nor a comment. A key starts
// after the end of a line outside any value, and after a ',' between the pairs of an inline
// table.
void step(Place& place, char c)
{
    const bool in_inline_table = !place.open.empty() && place.open.back() == '{';
    if ((c == '\n' && place.open.empty()) || (c == ',' && in_inline_table && place.in_value))
        place.start_key();
    else if (place.in_value)
        step_in_value(place, c);
    else
        step_in_key(place, c);
}

std::string_view line_of(std::string_view text, uint32_t line)
{
    size_t start = 0;
    for (uint32_t at = 1; at < line && start != std::string_view::npos; ++at) {
        start = text.find('\n', start);
        start = start == std::string_view::npos ? start : start + 1;
    }
    if (start == std::string_view::npos)
        return {};
    const size_t end = std::min(text.find('\n', start), text.size());
    return text.substr(start, end - start);
}

// The byte where the column'th character (counted from 1) of a line of UTF-8 starts.
size_t byte_of_column(std::string_view line, uint32_t column)
{
    size_t at = 0;
    for (uint32_t counted = 1; counted < column && at < line.size(); ++counted) {
        ++at;
        while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

std::string_view trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// A table name: from `from` to the ']' that ends it.
std::string_view table_name(std::string_view line, size_t from)
{
    for (size_t at = from; at < line.size();) {
        if (line[at] == ']')
            return line.substr(from, at - from);
        at = line[at] == '"' || line[at] == '\'' ? past_string(line, at) : at + 1;
    }
    return {};
}

// The key in front of the last '=' of a line's text: from that line's start, or from the '{'
// or ',' of an inline table before it.
std::string_view last_key(std::string_view line)
{
    std::string_view key;
    size_t key_start = 0;
    for (size_t at = 0; at < line.size();) {
        const char c = line[at];
        if (c == '"' || c == '\'') {
            at = past_string(line, at);
            continue;
        }
        if (c == '=')
            key = line.substr(key_start, at - key_start);
        if (c == '{' || c == ',')
            key_start = at + 1;
        ++at;
    }
    return key;
}

} // namespace

uint32_t line_with_too_many_key_parts(std::string_view text)
{
    Place place;
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == '"' || c == '\'') {
            at = past_string(text, at);
            continue;
        }
        if (c == '#') {
            at = past_comment(text, at);
            continue;
        }
        step(place, c);
        if (place.key_parts > max_key_parts)
            return line_at(text, at);
        ++at;
    }
    return 0;
}

std::string key_written_at(std::string_view text, uint32_t line, uint32_t column)
{
    const std::string_view written = line_of(text, line);
    const size_t first = written.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    if (written[first] == '[') {
        const size_t name = written.find_first_not_of('[', first);
        return std::string(trimmed(table_name(written, name)));
    }
    return std::string(trimmed(last_key(written.substr(0, byte_of_column(written, column)))));
}

} // namespace pacsdk
