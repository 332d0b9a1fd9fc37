// The main dialog: the slot, the channel and the module's channel count to
// read, the last value read, and the two read commands.
#pragma once

#include <afxwin.h>

#include "resource.h"

class CAiReadDlg : public CDialog
{
public:
    explicit CAiReadDlg(CWnd* pParent = nullptr);
    ~CAiReadDlg() override;

    enum { IDD = IDD_MAIN_DIALOG };

    CComboBox m_cbSlot;
    CButton m_btnReadAi;
    CString m_strTotalChannels;
    CString m_strAiValue;
    CString m_strChannel;
    HICON m_hIcon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnReadAi();
    void OnReadAiAll();

    DECLARE_MESSAGE_MAP()
};
