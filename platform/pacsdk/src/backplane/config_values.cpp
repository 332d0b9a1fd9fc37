/*
 * Turns one TOML node at a time into a checked value: an integer in a range, a finite number, a
 * flag, a text or one of a set of words. A wrong type or a value outside its limits goes to
 * refuse, which throws a ConfigFault with the node's line and the setting's key, so a caller that
 * gets a value back need not check it again.
 */
#include "backplane/config_values.h"

#include <algorithm>
#include <cmath>

namespace pacsdk
{

namespace
{

std::string listed(std::span<const std::string_view> items)
{
    std::string text;
    // The items tcp and rtu give "tcp", "rtu", quotes included.
    for (std::string_view item : items)
        text.append(text.empty() ? "" : ", ").append("\"").append(item).append("\"");
    return text;
}

int64_t integer(const Setting& setting)
{
    // value_exact converts nothing, so 5.0 is refused where 5 is taken.
    const std::optional<int64_t> value = setting.node.value_exact<int64_t>();
    if (!value)
        refuse(setting, "must be an integer");
    return *value;
}

} // namespace

void refuse(const Setting& setting, std::string what)
{
    throw ConfigFault{setting.node.source().begin.line, setting.key, std::move(what)};
}

int64_t integer_in(const Setting& setting, int64_t lowest, int64_t highest)
{
    const int64_t value = integer(setting);
    // Both ends belong to the range.
    if (value < lowest || value > highest)
        refuse(setting, std::to_string(value) + " is out of range " + std::to_string(lowest) +
                            " to " + std::to_string(highest));
    return value;
}

double number_of(const Setting& setting)
{
    // Unlike value_exact, value also takes an integer, so 2 is read as 2.0. TOML has inf and nan
    // as floats, hence the check that follows.
    const std::optional<double> value = setting.node.value<double>();
    if (!value || !std::isfinite(*value))
        refuse(setting, "must be a finite number");
    return *value;
}

bool flag_of(const Setting& setting)
{
    const std::optional<bool> value = setting.node.value_exact<bool>();
    if (!value)
        refuse(setting, "must be true or false");
    return *value;
}

std::string text_of(const Setting& setting, std::size_t longest)
{
    const std::optional<std::string> value = setting.node.value_exact<std::string>();
    if (!value || value->empty())
        refuse(setting, "must be a non-empty string");
    // Bytes from 0x80 up are not ASCII. With those refused, the size in bytes below is the number
    // of characters.
    if (std::any_of(value->begin(), value->end(), [](char c) { return c & 0x80; }))
        refuse(setting, "must be ASCII text");
    if (value->size() > longest)
        refuse(setting, std::to_string(value->size()) + " characters, more than the " +
                            std::to_string(longest) + " it may have");
    return *value;
}

std::string choice_of(const Setting& setting, std::initializer_list<std::string_view> allowed)
{
    // The span points into the caller's list, which lives until this call returns.
    return choice_of(setting, std::span<const std::string_view>(allowed.begin(), allowed.size()));
}

std::string choice_of(const Setting& setting, std::span<const std::string_view> allowed)
{
    const std::optional<std::string> value = setting.node.value_exact<std::string>();
    if (!value || std::find(allowed.begin(), allowed.end(), *value) == allowed.end())
        refuse(setting, "must be one of " + listed(allowed));
    return *value;
}

} // namespace pacsdk
