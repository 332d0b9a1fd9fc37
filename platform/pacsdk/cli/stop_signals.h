// SIGINT and SIGTERM end a command that runs until told to stop: they only set a flag, and
// break off a wait, so that the command ends cleanly at its next step.
#pragma once

namespace pacsdk::tool
{

void catch_stop_signals();
bool stop_asked();

} // namespace pacsdk::tool
