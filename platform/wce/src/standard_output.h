// The run-time's standard output. What the program writes with printf is taken by a bounded
// backlog and written to descriptor 1 by a thread of its own, so that a reader that stalls
// never freezes the window; the descriptor, which the shell may share with other programs,
// stays as it was.
#pragma once

namespace wce
{

// From here on, stdout writes through the backlog; at exit the process waits a bounded time
// for what is left.
void queueStandardOutput();
// Flushes stdout and waits for the backlog as the process ends; the exit handler does this,
// and a process that ends without its exit handlers calls it first.
void finishStandardOutput();

} // namespace wce
