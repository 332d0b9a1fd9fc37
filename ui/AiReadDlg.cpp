/*
 * Ties the dialog's controls to members through DoDataExchange, gives them starting values when it
 * opens and routes the two read buttons to their handlers.
 */
#include "AiReadDlg.h"

BEGIN_MESSAGE_MAP(CAiReadDlg, CDialog)
ON_BN_CLICKED(IDC_READ_AI, &CAiReadDlg::OnReadAi)
ON_BN_CLICKED(IDC_READ_AI_ALL, &CAiReadDlg::OnReadAiAll)
END_MESSAGE_MAP()

CAiReadDlg::CAiReadDlg(CWnd* pParent)
    : CDialog(CAiReadDlg::IDD, pParent),
      m_hIcon(LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME)))
{
}

CAiReadDlg::~CAiReadDlg() = default;

void CAiReadDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SLOT, m_cbSlot);
    DDX_Control(pDX, IDC_READ_AI, m_btnReadAi);
    DDX_Text(pDX, IDC_TOTAL_CHANNELS, m_strTotalChannels);
    DDX_Text(pDX, IDC_AI_VALUE, m_strAiValue);
    DDX_Text(pDX, IDC_CHANNEL, m_strChannel);
}

BOOL CAiReadDlg::OnInitDialog()
{
    // Must come first: it runs DoDataExchange, which attaches m_cbSlot to the control that
    // SetCurSel needs.
    CDialog::OnInitDialog();

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    CenterWindow(CWnd::FromHandle(nullptr));

    m_cbSlot.SetCurSel(0);
    m_strTotalChannels = _T("8");
    m_strChannel = _T("0");
    m_strAiValue = _T("0.0");
    // FALSE copies from members to controls; without it the three texts would not show.
    UpdateData(FALSE);

    // The focus goes to the first tab stop, the slot list.
    return TRUE;
}
