/*
 * Formats a time point as UTC text by splitting it into whole seconds for the calendar and a
 * remainder for the fraction.
 */
#include "utc_time.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace pacsdk::tool
{

std::string utc_text(std::chrono::system_clock::time_point moment)
{
    const auto since_epoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch());
    const time_t seconds = static_cast<time_t>(since_epoch.count() / 1000);
    // 1500 ms gives 1 second above and 500 here.
    const auto milliseconds = static_cast<int>(since_epoch.count() % 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    std::array<char, 80> text{};
    // tm counts years from 1900 and months from 0, hence the two additions.
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
                  parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                  parts.tm_min, parts.tm_sec, milliseconds);
    return text.data();
}

} // namespace pacsdk::tool
