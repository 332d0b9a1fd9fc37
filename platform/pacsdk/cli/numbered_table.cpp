/*
 * Puts a slot header above a module's table while slot numbers last, and after that writes header
 * and table as comment lines.
 */
#include "numbered_table.h"

#include "pacsdk/slots.h"

namespace pacsdk::tool
{

std::string numbered_table(int found, const std::string& table)
{
    if (found < slot_count)
        return "[slot." + std::to_string(found) + "]\n" + table;
    std::string commented = "# [slot.N]\n";
    for (std::size_t start = 0; start < table.size();) {
        // Each line is taken together with its newline, so the table has to end in one.
        const std::size_t end = table.find('\n', start);
        commented += "# " + table.substr(start, end - start + 1);
        start = end + 1;
    }
    return commented;
}

} // namespace pacsdk::tool
