/*
 * Keeps one process-wide list, created on first use, that note() appends to.
 */
#include "journal.h"

namespace harness
{

std::vector<std::string>& journal()
{
    static std::vector<std::string> events;
    return events;
}

void note(std::string event)
{
    journal().push_back(std::move(event));
}

} // namespace harness
