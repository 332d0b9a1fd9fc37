/*
 * Compares two lists of entries and, when they differ, lays them out in a table paired by
 * position. Rows are matched by index alone, so one entry missing early also marks the later rows
 * it shifts out of step.
 */
#include "expected_sequence.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace sequence
{

namespace
{

const std::string missing = "(nothing)";

const std::string& entryAt(const Sequence& entries, size_t index)
{
    return index < entries.size() ? entries[index] : missing;
}

size_t widthOf(const Sequence& entries)
{
    // Starts at the 9 characters of the placeholder, which also leaves room for the column's
    // heading.
    size_t width = missing.size();
    for (const std::string& entry : entries)
        width = std::max(width, entry.size());
    return width;
}

} // namespace

testing::AssertionResult sameSequence(const Sequence& recorded, const Sequence& expected)
{
    if (recorded == expected)
        return testing::AssertionSuccess();
    // The longer side sets the rows: 2 recorded against 3 expected gives 3, the last showing
    // "(nothing)" as recorded.
    const size_t rows = std::max(recorded.size(), expected.size());
    const int width = static_cast<int>(widthOf(recorded));
    std::ostringstream table;
    // The 6 leading spaces stand over the mark (2), the row number (3) and the space after it.
    table << "the sequences differ (> marks each entry that does):\n"
          << "      " << std::left << std::setw(width) << "recorded"
          << "  expected\n";
    for (size_t row = 0; row < rows; ++row) {
        const std::string& seen = entryAt(recorded, row);
        const std::string& wanted = entryAt(expected, row);
        table << (seen == wanted ? "  " : "> ") << std::right << std::setw(3) << row + 1 << ' '
              << std::left << std::setw(width) << seen << "  " << wanted << '\n';
    }
    return testing::AssertionFailure() << table.str();
}

Sequence then(Sequence first, const Sequence& rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

} // namespace sequence
