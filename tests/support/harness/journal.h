// One list of what happened during a test, in order: the I/O library's calls, the window
// messages a test watches and the moments the scripted user saw a message box come and go.
#pragma once

#include <string>
#include <vector>

namespace harness
{

std::vector<std::string>& journal();
void note(std::string event);

} // namespace harness
