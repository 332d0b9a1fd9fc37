// What Qt prints. Lines that a user would read as faults while nothing is wrong stay out of
// the terminal, every other line reaches it as Qt prints it; and a screen that cannot be
// opened ends the process with one line that says which and what to set, where Qt would
// abort and tell the user to reinstall.
#pragma once

#include <QString>

namespace wce
{

// From here until startupEnded(), Qt's lines are held back: either the display backend
// starts and they are printed then, or it fails and only the one line is.
void startQtMessageFilter(const QString& programName);
void startupEnded();

} // namespace wce
