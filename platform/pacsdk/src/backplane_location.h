// Which backplane file the library reads, if any.
#pragma once

#include <optional>
#include <string>

namespace pacsdk
{

inline constexpr const char* system_backplane_file = "/etc/pacsdk/backplane.toml";

// The file that `named` (PACSDK_CONFIG's value, or null) names; without a name, the system
// file unless nothing at all is at its path. Whatever is there, a dangling link, a directory
// or a file this process may not read, is the backplane file and is refused when read, so a
// controller never falls back to the simulator because its real file went wrong.
std::optional<std::string> backplane_location(const char* named, const std::string& system_file);

} // namespace pacsdk
