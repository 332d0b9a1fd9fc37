#include "slot_argument.h"

#include "backplane/backplane.h"

#include <algorithm>

namespace pacsdk::tool
{

namespace
{

// The word's number as the tool takes every number, or why it is refused, in the words of the
// option it stands for.
std::string number_in(const char* what, const CLI::Validator& check, std::string word, int& number)
{
    if (const std::string why = check(word); !why.empty())
        return std::string(what) + ": " + why;
    number = std::stoi(word);
    return "";
}

std::string read_slot(const std::string& word, int& slot)
{
    return number_in("SLOT", decimal_in(0, slot_count - 1), word, slot);
}

std::string add_channel(const std::string& word, std::vector<int>& channels)
{
    int channel = 0;
    if (std::string why = number_in("CHANNEL", channel_number(), word, channel); !why.empty())
        return why;
    if (std::find(channels.begin(), channels.end(), channel) != channels.end())
        return "CHANNEL: " + std::to_string(channel) + " is named twice";
    channels.push_back(channel);
    return "";
}

// "4" or "0-3", added in order.
std::string add_channel_range(const std::string& part, std::vector<int>& channels)
{
    const std::size_t dash = part.find('-');
    if (dash == std::string::npos)
        return add_channel(part, channels);
    // No module has more channels than a range of these bounds holds.
    const CLI::Validator bounds = decimal_in(0, max_channels - 1);
    int first = 0;
    int last = 0;
    if (!number_in("", bounds, part.substr(0, dash), first).empty() ||
        !number_in("", bounds, part.substr(dash + 1), last).empty() || first > last)
        return "CHANNEL: " + part + " is not a range A-B of channels 0 to " +
               std::to_string(max_channels - 1) + " with A at most B";
    for (int channel = first; channel <= last; ++channel) {
        if (std::string why = add_channel(std::to_string(channel), channels); !why.empty())
            return why;
    }
    return "";
}

// "1,2", "0-3,7" or "all".
std::string read_channel_list(const std::string& list, std::vector<int>& channels)
{
    if (list == "all")
        return "";
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (std::string why = add_channel_range(list.substr(start, comma - start), channels);
            !why.empty())
            return why;
        start = comma + 1;
    }
    return "";
}

std::string read_slot_with_channels(const std::string& word, SlotSelection& selection)
{
    const std::size_t colon = word.find(':');
    if (colon == std::string::npos)
        return "SLOT: " + word + " among several slots is written SLOT:CHANNELS, such as " + word +
               ":all or " + word + ":0,1";
    SlotChoice choice;
    if (std::string why = read_slot(word.substr(0, colon), choice.slot); !why.empty())
        return why;
    for (const SlotChoice& other : selection.slots) {
        if (other.slot == choice.slot)
            return "SLOT: slot " + std::to_string(choice.slot) + " is named twice";
    }
    if (colon + 1 == word.size())
        return "CHANNEL: " + word + " names no channel; " + word + "all is every channel";
    if (std::string why = read_channel_list(word.substr(colon + 1), choice.channels); !why.empty())
        return why;
    selection.slots.push_back(choice);
    return "";
}

// `SLOT CHANNEL...`: every word after the slot is one of its channels.
std::string read_plain_slot(const std::vector<std::string>& words, SlotSelection& selection)
{
    SlotChoice choice;
    if (std::string why = read_slot(words.front(), choice.slot); !why.empty())
        return why;
    for (auto word = words.begin() + 1; word != words.end(); ++word) {
        if (word->find(':') != std::string::npos || *word == "all")
            return "CHANNEL: " + *word + " follows a plain SLOT, whose other words are its " +
                   "channels; write every slot as SLOT:CHANNELS, such as " + words.front() +
                   ":all " + *word;
        if (std::string why = add_channel(*word, choice.channels); !why.empty())
            return why;
    }
    selection.slots.push_back(choice);
    return "";
}

} // namespace

std::string read_slot_words(const std::vector<std::string>& words, SlotSelection& selection)
{
    selection = SlotSelection{};
    if (words.empty())
        return "SLOT is required";
    if (words.front() == "all") {
        selection.every_slot = true;
        return words.size() == 1 ? "" : "SLOT: all is every slot and takes no other word";
    }
    if (words.front().find(':') == std::string::npos)
        return read_plain_slot(words, selection);
    for (const std::string& word : words) {
        if (std::string why = read_slot_with_channels(word, selection); !why.empty())
            return why;
    }
    return "";
}

void add_slots_argument(CLI::App& command, SlotSelection& selection)
{
    command
        .add_option_function<std::vector<std::string>>(
            "SLOT",
            [&selection](const std::vector<std::string>& words) {
                if (const std::string why = read_slot_words(words, selection); !why.empty())
                    throw CLI::ValidationError(why);
            },
            "The slot, 0 to 7, then its channels (every channel without any); or each slot as "
            "SLOT:CHANNELS, such as 0:1,2 3:0-3 5:all; or all, every slot with a module")
        ->required()
        ->type_name("")
        ->option_text(" ");
}

} // namespace pacsdk::tool
