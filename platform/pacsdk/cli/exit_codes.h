// What the tool's exit code tells a script.
#pragma once

namespace pacsdk::tool
{

inline constexpr int exit_success = 0;
// The read failed, or the file was refused: the library's line says why.
inline constexpr int exit_failure = 1;
// Bad usage, or a file or slot that cannot serve the command at all.
inline constexpr int exit_usage = 2;

} // namespace pacsdk::tool
