// "Read AI" in the real dialog, in this process, on the simulated backplane.
#include "measurements.h"

#include "AiReadApp.h"
#include "AiReadDlg.h"
#include "PACSDK.h"

#include <wce/qt_bridge.h>

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>

namespace bench
{

namespace
{

constexpr int clicksPerRun = 1000;

void readThroughLibrary()
{
    float value = 0;
    HANDLE port = uart_Open("");
    pac_ReadAI(port, 0, 0, 8, &value);
    uart_Close(port);
}

QAbstractButton* readAiButton(HWND dialog)
{
    return static_cast<QAbstractButton*>(WceWidgetFromHandle(GetDlgItem(dialog, IDC_READ_AI)));
}

// Runs the dialog as the application does, with work done from inside its modal loop.
void withDialog(const std::function<void(HWND)>& work)
{
    CAiReadDlg dialog;
    theApp.m_pMainWnd = &dialog;
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&] {
        work(dialog.m_hWnd);
        SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    start.start(0);
    dialog.DoModal();
    theApp.m_pMainWnd = nullptr;
}

} // namespace

ClickCost readAiClickUs()
{
    ClickCost cost;
    withDialog([&](HWND dialog) {
        QAbstractButton* button = readAiButton(dialog);
        for (int run = 0; run < runs; ++run) {
            cost.clickUs.push_back(perCallUs(clicksPerRun, [button] { button->click(); }));
            cost.libraryUs.push_back(perCallUs(clicksPerRun, readThroughLibrary));
        }
    });
    return cost;
}

} // namespace bench
