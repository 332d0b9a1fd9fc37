// The tool's standard output, which can fail: a reader that went away (EPIPE) ends the output
// quietly, as `| head -1` should; any other write error is said once on standard error and
// gives exit status 1, since what the command found was never written.
#pragma once

#include <string>

namespace pacsdk::tool
{

enum class Written { whole, reader_gone, failed };

// Before a command: a closed standard output is said and refused, since a descriptor opened
// later would take its number and get the output.
bool standard_output_open();

// Writes and flushes the text; a failure other than EPIPE is said at once.
Written write_flushed(const std::string& text);

// After a command: flushes what it wrote and gives its exit code, or 1 when the output failed.
int with_output_flushed(int exit_code);

} // namespace pacsdk::tool
