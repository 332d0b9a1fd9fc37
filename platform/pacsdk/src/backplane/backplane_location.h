// Which backplane file the library reads, if any.
#pragma once

#include <optional>
#include <string>

namespace pacsdk
{

inline constexpr const char* system_backplane_file = "/etc/pacsdk/backplane.toml";

// The file that `named` (PACSDK_CONFIG's value, or null) names; without a name, the system
// file unless nothing at all is at its path and it has never been in force. Whatever is
// there, a dangling link, a directory or a file this process may not read, is the backplane
// file and is refused when read, so a controller never falls back to the simulator because
// its real file went wrong or is being rewritten.
std::optional<std::string> backplane_location(const char* named, const std::string& system_file,
                                              bool system_file_was_in_force);

// The line that says, once, that no file was found: where the library looked.
std::string simulator_notice(const char* named, const std::string& system_file);

} // namespace pacsdk
