// The journal of a recording library: one line per call, written as the call returns, so
// a test outside the process reads each call the moment it has happened.
#pragma once

#include <string>

namespace recording
{

// Appends "time=<seconds since the epoch> call=<name> <fields>" to the file that
// PACSDK_RECORD names; records nothing when the variable is unset.
void record(const char* call, const std::string& fields);

} // namespace recording
