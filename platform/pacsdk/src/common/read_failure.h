// The one way a failed read tells why: a line on standard error, with the same "pacsdk:" prefix
// as a refused backplane file, naming the slot, the module's address and the cause.
#pragma once

#include <string>

namespace pacsdk
{

// Writes "pacsdk: slot N (WHERE): WHY". WHERE says how the module is reached, such as
// "tcp 10.0.0.5:502 unit 3"; empty when the slot has no module to name. Every byte outside
// printable ASCII in WHERE and WHY is written as \xHH.
void report_read_failure(int slot, const std::string& where, const std::string& why);

// The line, without "pacsdk: " and the newline, that this thread's last failed read wrote: for
// a caller that shows each failure beside its other output too, such as a row of a poll.
const std::string& last_read_failure();

} // namespace pacsdk
