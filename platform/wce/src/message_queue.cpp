// The thread's message queue. Nothing is posted to it but the quit message,
// which the application's own loop would pick up if it ran one.
#include "refusal.h"

#include <windows.h>

namespace
{

struct QuitMessage {
    bool posted = false;
    int exitCode = 0;
};

QuitMessage& quitMessage()
{
    static QuitMessage message;
    return message;
}

} // namespace

void PostQuitMessage(int exitCode)
{
    quitMessage() = {true, exitCode};
}

BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage)
{
    if (!msg) {
        wce::refuse(__func__, "no message to fill");
        return FALSE;
    }
    const bool wantsQuit =
        (filterMin == 0 && filterMax == 0) || (filterMin <= WM_QUIT && WM_QUIT <= filterMax);
    // The quit message belongs to the thread, never to a window.
    if (window || !wantsQuit || !quitMessage().posted)
        return FALSE;
    *msg = {nullptr, WM_QUIT, static_cast<WPARAM>(quitMessage().exitCode), 0};
    if (removeMessage & PM_REMOVE)
        quitMessage().posted = false;
    return TRUE;
}
