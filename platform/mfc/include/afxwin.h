// The application framework: application and thread objects, windows,
// dialogs, controls, data exchange and message boxes, on the window core.
#ifndef MFC_AFXWIN_H
#define MFC_AFXWIN_H

#include <windows.h>

#include <afxexcept.h>
#include <afxmsgmap.h>
#include <afxres.h>
#include <afxstr.h>

#include <string>

class CDataExchange;

class CCmdTarget
{
public:
    virtual ~CCmdTarget() = default;
    // Calls the handler that the message maps give for a command, if any.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

class CWnd : public CCmdTarget
{
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    // The wrapper attached to a window, or none (always none for a null handle).
    static CWnd* FromHandle(HWND hWnd);
    HWND GetSafeHwnd() const { return m_hWnd; }

    BOOL Attach(HWND hWnd);
    HWND Detach();
    // Attaches and routes the window's messages through this wrapper first.
    BOOL SubclassWindow(HWND hWnd);

    CWnd* GetDlgItem(int nID) const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void DoDataExchange(CDataExchange* pDX);

    BOOL ExecuteDlgInit(LPCTSTR lpszResourceName);
    // Runs a dialog-initialisation block of the given size on this window's controls.
    BOOL ExecuteDlgInit(LPVOID lpResource, DWORD dwSize);

protected:
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnNcDestroy();

private:
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    WNDPROC m_pfnSuper = nullptr;
};

class CButton : public CWnd
{
};

class CComboBox : public CWnd
{
public:
    int GetCurSel() const;
    int SetCurSel(int nSelect);
};

class CDialog : public CWnd
{
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    void EndDialog(int nResult);

    LPCTSTR m_lpszTemplateName;
    CWnd* m_pParentWnd;
    INT_PTR m_nModalResult = -1;

protected:
    virtual void OnOK();
    virtual void OnCancel();

    DECLARE_MESSAGE_MAP()

private:
    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control with the ID; a missing one is an unsupported operation.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
};

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);

class CWinThread : public CCmdTarget
{
public:
    CWinThread();
    ~CWinThread() override;

    CWnd* m_pMainWnd = nullptr;
    MSG m_msgCur = {};

    virtual BOOL InitInstance();
    virtual int ExitInstance();
};

class CWinApp : public CWinThread
{
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hPrevInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 0;

    virtual BOOL InitApplication();
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // Derives the names from the executable's path and the resources.
    void SetCurrentHandles();

    DECLARE_MESSAGE_MAP()

private:
    std::u16string m_appName, m_exeName;
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
void AfxWinTerm();
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

#endif
