// The one path of every refusal in the window core: a function that fails a call says here
// which function it is and why, and returns its failure value as Win32 does.
#pragma once

#include <string>

namespace wce
{

void refuse(const char* function, const std::string& reason);

} // namespace wce
