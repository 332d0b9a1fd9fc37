// The offscreen platform cannot raise a window and says so for every dialog
// and message box a test opens; every other message goes on as Qt prints it.
#pragma once

void quietRaiseWarning();
