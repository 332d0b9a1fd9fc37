// Dialog data exchange: members to controls and back, with a failure inside
// reported once, in a message box, by UpdateData.
#include "module_state.h"

#include <new>
#include <utility>

namespace
{

// The length of the buffer that a text is compared in before it is set.
constexpr int compareBufferLength = 256;

// Leaves the control alone when it already shows the value, which spares it a repaint and a change
// notification.
void setTextIfChanged(HWND control, const CString& value)
{
    WCHAR shown[compareBufferLength];
    const int length = value.GetLength();
    // The buffer has room for 255 characters and a terminator, so a text of 256 or more never
    // matches and is always set.
    if (length > compareBufferLength ||
        GetWindowTextW(control, shown, compareBufferLength) != length || value.Compare(shown) != 0)
        SetWindowTextW(control, value);
}

void reportException(const CException& exception)
{
    LPCWSTR text = exception.GetErrorMessage();
    AfxMessageBox(*text ? text : u"Internal application error.", MB_ICONEXCLAMATION);
}

} // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

// The exception ends the whole exchange, so callers need no null check.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    const HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (!control)
        AfxThrowNotSupportedException();
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    return PrepareCtrl(nIDC);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // DoDataExchange runs at each UpdateData, but a control is attached only the first time.
    if (rControl.m_hWnd)
        return;
    if (!rControl.SubclassWindow(pDX->PrepareCtrl(nIDC)))
        AfxThrowNotSupportedException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    const HWND control = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        setTextIfChanged(control, value);
        return;
    }
    const int length = GetWindowTextLengthW(control);
    try {
        CString text;
        // The extra 1 is for the terminator. The text is read into a local string, so value keeps
        // its old content if memory runs out.
        GetWindowTextW(control, text.GetBufferSetLength(length), length + 1);
        text.ReleaseBuffer();
        value = std::move(text);
    } catch (const std::bad_alloc&) {
        // UpdateData catches only the framework's exceptions, so the standard one is translated
        // here.
        AfxThrowMemoryException();
    }
}

// Runs DoDataExchange in the given direction and returns FALSE if an exception stopped it; members
// exchanged before that keep their new values.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    HWND& lockout = AfxGetModuleState().lockoutNotifyWindow;
    // The previous window is remembered because exchanges can nest, and is put back only after any
    // message box has closed.
    const HWND previousLockout = std::exchange(lockout, m_hWnd);
    BOOL ok = FALSE;
    try {
        DoDataExchange(&dx);
        ok = TRUE;
    } catch (const CUserException&) {
        // A validation has already told the user.
    } catch (const CException& exception) {
        reportException(exception);
    }
    lockout = previousLockout;
    return ok;
}
