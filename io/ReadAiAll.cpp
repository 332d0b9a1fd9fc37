// "Read AI All": every channel of the module in the selected slot, written to standard output.
#include "AiReadDlg.h"
#include "PACSDK.h"
#include "ReadFailure.h"

#include <cstdio>
#include <cstring>

namespace
{

const uint32_t CHANNEL_CAPACITY = 32;

} // namespace

void CAiReadDlg::OnReadAiAll()
{
    float afValues[CHANNEL_CAPACITY];
    memset(afValues, 0, sizeof(afValues));
    int32_t nCount = 0;

    HANDLE hPort = uart_Open("");
    int nSlot = m_cbSlot.GetCurSel();
    UpdateData(TRUE);

    if (pac_ReadAIAllExt(hPort, static_cast<int16_t>(nSlot), afValues, CHANNEL_CAPACITY, &nCount)) {
        for (uint32_t i = 0; i < CHANNEL_CAPACITY; ++i)
            printf("channel %d, value: %f\n", static_cast<int>(i),
                   static_cast<double>(afValues[i]));
        printf("total channel len: %d\n", nCount);
        // A pipe or a log sees the lines at once, and a killed process loses none.
        fflush(stdout);
    } else {
        AfxMessageBox(READ_FAILURE_MESSAGE, MB_OK, 0);
    }

    uart_Close(hPort);
}
