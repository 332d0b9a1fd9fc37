// SIGINT and SIGTERM end a command that runs until told to stop: the first only sets a flag, and
// breaks off a wait, so that the command ends cleanly at its next step. A second one does not
// wait for that step: it ends the tool at once with the end that the command holds ready.
#pragma once

#include <string>

namespace pacsdk::tool
{

void catch_stop_signals();
bool stop_asked();

// SIGHUP, as a service manager sends it to have a service take its files anew, sets a flag and
// breaks off a wait in the same way, and the command reloads at its next step instead of ending.
void catch_reload_signal();
// True once for each SIGHUP that came since the last call.
bool reload_asked();

// What a second stop writes on standard error, and the exit code it ends with: the command's
// summary so far, held anew after each step.
void hold_end_for_second_stop(std::string text, int exit_code);

} // namespace pacsdk::tool
