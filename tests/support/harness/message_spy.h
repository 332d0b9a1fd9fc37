// Watching the messages that reach a window, as a subclassing hook would: the spy sees each
// message first and passes it on unchanged.
#pragma once

#include <windows.h>

#include <functional>

namespace harness
{

using MessageNote = std::function<void(HWND window, UINT message, WPARAM wParam, LPARAM lParam)>;

// The note runs for every message sent to the window until the window is destroyed.
void spyOnMessages(HWND window, MessageNote note);

} // namespace harness
