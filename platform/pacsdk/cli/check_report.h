// What `pacsdk check` finds for one backplane file, or for none in force, before it is written
// as text or JSON: which file and why, the slots as the library understood them, each fault
// and each warning with its file, line and key, and the verdict.
#pragma once

#include "backplane/backplane.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pacsdk::tool
{

// Why the file is the one checked.
enum class FileSource { command_line, variable, system_file, none };

enum class Verdict { accepted, refused, unreadable, simulated };

// A fault or a warning; line 0 and an empty key where the file gives none.
struct CheckedPoint {
    std::string file;
    uint32_t line = 0;
    std::string key;
    std::string what;
};

struct CheckedFile {
    // None for the simulated backplane.
    std::optional<std::string> file;
    FileSource source = FileSource::none;
    // The line that names the file in force or says there is none.
    std::string source_line;
    Verdict verdict = Verdict::accepted;
    // The slots read, for an accepted file and the simulated backplane.
    std::optional<Backplane> backplane;
    std::vector<CheckedPoint> faults;
    std::vector<CheckedPoint> warnings;
};

CheckedFile check_named_file(const std::string& file);
CheckedFile check_file_in_force();

// 0 accepted or simulated, 1 refused, 2 unreadable; with strict, a warning or the simulated
// backplane is 1 too.
int exit_code_of(const CheckedFile& checked, bool strict);

} // namespace pacsdk::tool
