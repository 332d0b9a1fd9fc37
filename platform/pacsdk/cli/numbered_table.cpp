/*
 * Numbers the tables of a listing from a chosen slot, comments out those past the last slot, and
 * ends the listing with where the next one may start.
 */
#include "numbered_table.h"

#include "decimal_number.h"
#include "pacsdk/slots.h"

namespace pacsdk::tool
{

void add_first_slot_option(CLI::App& command, int& first_slot)
{
    command
        .add_option("--first-slot", first_slot,
                    "The slot of the first table, so that a listing appends to a file that has "
                    "slots before it (0 unless given)")
        ->transform(decimal_in(0, slot_count - 1))
        ->option_text("N");
}

std::string numbered_table(int slot, const std::string& table)
{
    // Slot 7 still gets a live "[slot.7]" header; slot 8 falls through to the commented form.
    if (slot < slot_count)
        return "[slot." + std::to_string(slot) + "]\n" + table;
    std::string commented = "# [slot.N]\n";
    for (std::size_t start = 0; start < table.size();) {
        // The copy takes the line feed along, so "a\nb\n" becomes "# a\n# b\n".
        const std::size_t end = table.find('\n', start);
        commented += "# " + table.substr(start, end - start + 1);
        start = end + 1;
    }
    return commented;
}

std::string next_slot_line(int next_slot)
{
    if (next_slot >= slot_count)
        return "# the tables reach slot 7, the last";
    return "# the next free slot is " + std::to_string(next_slot) + ": --first-slot " +
           std::to_string(next_slot) + " numbers another listing from it";
}

} // namespace pacsdk::tool
