/*
 * Puts spyProc in place of a window's own procedure. For each message it looks the window up in a
 * shared map, runs the note and then calls the procedure that was there before.
 */
#include "message_spy.h"

#include <unordered_map>

namespace harness
{

namespace
{

struct Spy {
    WNDPROC next;
    MessageNote note;
};

std::unordered_map<HWND, Spy>& spies()
{
    static std::unordered_map<HWND, Spy> watched;
    return watched;
}

LRESULT CALLBACK spyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = spies().find(window);
    if (found == spies().end())
        return DefWindowProcW(window, message, wParam, lParam);
    // This is a copy because the note may change the map, and the entry is erased below before its
    // next procedure is called.
    const Spy spy = found->second;
    spy.note(window, message, wParam, lParam);
    // A handle is never reused while its window lives, but may be after it is gone.
    if (message == WM_NCDESTROY)
        spies().erase(window);
    return CallWindowProcW(spy.next, window, message, wParam, lParam);
}

} // namespace

void spyOnMessages(HWND window, MessageNote note)
{
    const auto next = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    // The entry must exist before the procedure is swapped, or spyProc would send messages to
    // DefWindowProcW.
    spies()[window] = {next, std::move(note)};
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(spyProc));
}

} // namespace harness
