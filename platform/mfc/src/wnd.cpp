// Window wrappers: attaching them to windows and routing messages to them.
#include "module_state.h"

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandle(hWnd);
    // A message can arrive when no wrapper is attached to the window, and it still needs its
    // default handling.
    if (!wnd)
        return DefWindowProcW(hWnd, message, wParam, lParam);
    return wnd->WindowProc(message, wParam, lParam);
}

CWnd::~CWnd()
{
    // An entry left in the map would let FromHandle return a destroyed object.
    if (m_hWnd)
        Detach();
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    const auto& map = AfxGetModuleState().permanentMap;
    const auto found = map.find(hWnd);
    return found == map.end() ? nullptr : found->second;
}

BOOL CWnd::Attach(HWND hWnd)
{
    // A window has at most one wrapper and a wrapper at most one window. A second pairing on
    // either side is refused, as it would overwrite the map entry or lose the handle that Detach
    // needs to erase it.
    if (!hWnd || m_hWnd || FromHandle(hWnd))
        return FALSE;
    m_hWnd = hWnd;
    AfxGetModuleState().permanentMap[hWnd] = this;
    return TRUE;
}

HWND CWnd::Detach()
{
    const HWND hWnd = m_hWnd;
    if (hWnd)
        AfxGetModuleState().permanentMap.erase(hWnd);
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    // Attaching comes first so that AfxWndProc finds the wrapper as soon as it is installed. The
    // replaced procedure is kept for Default to call.
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    return TRUE;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    // The result is null for a control that exists but has no wrapper attached.
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(SendMessageW(
        m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = Default(message, wParam, lParam);
    return result;
}

LRESULT CWnd::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_COMMAND:
        *pResult = 0;
        return OnCommand(wParam, lParam);
    // The default handling runs while m_hWnd and m_pfnSuper are still set, since OnNcDestroy
    // clears both. TRUE then keeps WindowProc from calling Default a second time.
    case WM_NCDESTROY:
        *pResult = Default(message, wParam, lParam);
        OnNcDestroy();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the identifier and the high word the notification code. lParam is the
    // control's window and is zero for menus, so a menu command passes the lockout below.
    const UINT nID = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    // A control's notification that its own window caused during data exchange is dropped.
    if (lParam && AfxGetModuleState().lockoutNotifyWindow == m_hWnd)
        return TRUE;
    return OnCmdMsg(nID, nCode);
}

void CWnd::DoDataExchange(CDataExchange*) {}

// The main window's end is the application's: no window is left to run for.
void CWnd::OnNcDestroy()
{
    CWinThread* thread = AfxGetThread();
    if (thread && thread->m_pMainWnd == this) {
        PostQuitMessage(0);
        // With the pointer cleared, AfxWinMain does not try to destroy this window again.
        thread->m_pMainWnd = nullptr;
    }
    Detach();
}
