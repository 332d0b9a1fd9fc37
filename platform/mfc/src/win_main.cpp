// Start-up and shutdown: initialise, let the application run its instance,
// and end with the exit code of its ExitInstance.
#include <afxwin.h>

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    CWinThread* thread = AfxGetThread();
    CWinApp* app = AfxGetApp();
    int exitCode = -1;
    if (thread && AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow) &&
        (!app || app->InitApplication())) {
        // An application that returns FALSE has done its work inside InitInstance.
        if (!thread->InitInstance()) {
            if (thread->m_pMainWnd)
                DestroyWindow(thread->m_pMainWnd->m_hWnd);
            PeekMessageW(&thread->m_msgCur, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
            exitCode = thread->ExitInstance();
        }
    }
    AfxWinTerm();
    return exitCode;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
