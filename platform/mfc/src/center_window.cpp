// Centring a window on its owner, or on the screen when it has none, and
// keeping it on the screen.
#include <afxwin.h>

namespace
{

// Moves a span back inside the bounds: a start of 900 with size 200 in 0 to 1024 becomes 824.
LONG clampedStart(LONG start, LONG size, LONG boundsStart, LONG boundsEnd)
{
    if (start < boundsStart)
        return boundsStart;
    if (start + size > boundsEnd)
        return boundsEnd - size;
    return start;
}

} // namespace

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    // Without an alternate, the window's own owner is used. A hidden owner counts as none, so the
    // window is then centred on the screen.
    HWND centre = pAlternateOwner ? pAlternateOwner->m_hWnd : GetWindow(m_hWnd, GW_OWNER);
    if (centre && !IsWindowVisible(centre))
        centre = nullptr;
    const RECT bounds = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT centreRect = bounds;
    if (centre)
        GetWindowRect(centre, &centreRect);
    RECT windowRect;
    GetWindowRect(m_hWnd, &windowRect);
    const LONG width = windowRect.right - windowRect.left;
    const LONG height = windowRect.bottom - windowRect.top;
    // The middle of the target less half the window: an owner from 100 to 500 and a width of 200
    // give 300 - 100 = 200.
    const LONG left = (centreRect.left + centreRect.right) / 2 - width / 2;
    const LONG top = (centreRect.top + centreRect.bottom) / 2 - height / 2;
    SetWindowPos(m_hWnd, nullptr, clampedStart(left, width, bounds.left, bounds.right),
                 clampedStart(top, height, bounds.top, bounds.bottom), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
