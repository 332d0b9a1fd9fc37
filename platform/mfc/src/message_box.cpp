// Message boxes through the application object, captioned with its name.
#include <afxwin.h>

namespace
{

UINT withDefaultIcon(UINT nType)
{
    if (nType & MB_ICONMASK)
        return nType;
    switch (nType & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return nType | MB_ICONQUESTION;
    default:
        return nType | MB_ICONEXCLAMATION;
    }
}

// The box belongs to the active window, else to the main window.
HWND safeOwner()
{
    if (const HWND active = GetActiveWindow())
        return active;
    CWinThread* thread = AfxGetThread();
    return thread && thread->m_pMainWnd ? thread->m_pMainWnd->m_hWnd : nullptr;
}

} // namespace

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT)
{
    return MessageBoxW(safeOwner(), lpszPrompt, m_pszAppName,
                       withDefaultIcon(nType) | MB_SETFOREGROUND);
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(lpszText, nType, nIDHelp);
    return MessageBoxW(safeOwner(), lpszText, nullptr, withDefaultIcon(nType) | MB_SETFOREGROUND);
}
