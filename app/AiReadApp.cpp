#include "AiReadApp.h"

#include "AiReadDlg.h"

BEGIN_MESSAGE_MAP(CAiReadApp, CWinApp)
END_MESSAGE_MAP()

CAiReadApp theApp;

CAiReadApp::CAiReadApp() : CWinApp(nullptr) {}

CAiReadApp::~CAiReadApp() = default;

BOOL CAiReadApp::InitInstance()
{
    CAiReadDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // Without a window the dialog was never the main window in the platform's eyes.
    if (m_pMainWnd == &dlg)
        m_pMainWnd = nullptr;
    // The dialog has ended: nothing more is to run.
    return FALSE;
}
