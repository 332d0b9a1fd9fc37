// The run-time's standard output and standard error. What the program writes with printf,
// and what its libraries write on stderr, is taken by a bounded backlog per stream and
// written to its descriptor by a thread of its own, so that a reader that stalls never
// freezes the window, even when both streams share it; the descriptors, which the shell
// may share with other programs, stay as they were.
#pragma once

namespace wce
{

// From here on, stdout and stderr write through their backlogs; at exit the process waits a
// bounded time for what is left.
void queueStandardOutput();
// Flushes both streams and waits for their backlogs as the process ends; false when a write
// failed for another reason than a reader that has gone. The exit handler does this, and a
// process that ends without its exit handlers, or with a status of its own, calls it first.
bool finishStandardOutput();

} // namespace wce
