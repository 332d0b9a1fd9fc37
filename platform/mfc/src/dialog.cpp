// Modal dialogs: made from their template, run until EndDialog, ended by OK
// with the fields copied or by Cancel without.
#include "module_state.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // DoModal passes this object as the last argument of DialogBoxIndirectParamW, and
    // WM_INITDIALOG hands it back in lParam. Messages that come before it find no wrapper below
    // and return 0, which leaves them to the system's dialog handling.
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        dialog->Attach(hWnd);
        return dialog->OnInitDialog();
    }
    CWnd* wnd = CWnd::FromHandle(hWnd);
    LRESULT result = 0;
    return wnd && wnd->OnWndMsg(message, wParam, lParam, &result);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd)
{
}

INT_PTR CDialog::DoModal()
{
    const HINSTANCE resources = AfxGetResourceHandle();
    const HRSRC found = FindResourceW(resources, m_lpszTemplateName, RT_DIALOG);
    const HGLOBAL loaded = found ? LoadResource(resources, found) : nullptr;
    const auto* dialogTemplate = static_cast<LPCDLGTEMPLATE>(LockResource(loaded));
    // A failed find or load arrives here as null, so -1 is returned before a window exists.
    if (!dialogTemplate)
        return -1;
    CWinThread* thread = AfxGetThread();
    CWnd* owner = m_pParentWnd ? m_pParentWnd : (thread ? thread->m_pMainWnd : nullptr);
    InitCommonControls();
    m_nModalResult = -1;
    const INT_PTR result =
        DialogBoxIndirectParamW(resources, dialogTemplate, owner ? owner->m_hWnd : nullptr,
                                AfxDlgProc, reinterpret_cast<LPARAM>(this));
    // Attach refuses an object that still holds a handle, so one left over here would keep a later
    // DoModal from attaching.
    if (m_hWnd)
        Detach();
    return result;
}

BOOL CDialog::OnInitDialog()
{
    // The list entries go in before the fields are written, so that a field's value can find its
    // entry. If either step fails, DoModal returns -1.
    if (!ExecuteDlgInit(m_lpszTemplateName) || !UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    ::EndDialog(m_hWnd, nResult);
}

void CDialog::OnOK()
{
    // When the exchange fails, the dialog stays open.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}
