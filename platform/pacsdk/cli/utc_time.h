// A moment as the rows of a poll show it: UTC, ISO 8601, with milliseconds.
#pragma once

#include <chrono>
#include <string>

namespace pacsdk::tool
{

// "2026-12-26T00:26:08.123Z"
std::string utc_text(std::chrono::system_clock::time_point moment);

} // namespace pacsdk::tool
