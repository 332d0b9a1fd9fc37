// "Read AI": one channel of the module in the selected slot, shown with six decimals.
#include "AiReadDlg.h"
#include "PACSDK.h"
#include "ReadFailure.h"
#include "TypedNumber.h"

#include <cstdio>

namespace
{

// "%f" of the largest float takes 47 characters; the value is shown whole.
const size_t VALUE_TEXT_BUFFER = 64;

} // namespace

void CAiReadDlg::OnReadAi()
{
    HANDLE hPort = uart_Open("");
    int nSlot = m_cbSlot.GetCurSel();
    UpdateData(TRUE);

    char szText[TYPED_NUMBER_BUFFER];
    int nChannel = ParseTypedNumber(m_strChannel, szText);
    int nTotalChannels = ParseTypedNumber(m_strTotalChannels, szText);

    float fValue = 0.0f;
    if (pac_ReadAI(hPort, static_cast<int16_t>(nSlot), static_cast<int16_t>(nChannel),
                   static_cast<int16_t>(nTotalChannels), &fValue)) {
        char szValue[VALUE_TEXT_BUFFER];
        snprintf(szValue, sizeof(szValue), "%f", static_cast<double>(fValue));
        m_strAiValue = szValue;
        UpdateData(FALSE);
    } else {
        AfxMessageBox(READ_FAILURE_MESSAGE, MB_OK, 0);
    }

    uart_Close(hPort);
}
