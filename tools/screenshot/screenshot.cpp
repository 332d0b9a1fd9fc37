// Draws the main dialog as it opens, on whatever display backend Qt is given
// (offscreen for the README), and saves the picture of its window.
#include "AiReadApp.h"
#include "AiReadDlg.h"

#include <wce/qt_bridge.h>
#include <wce/startup.h>

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s picture.png\n", argv[0]);
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[1]);
    WceStartup(&argc, argv);
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOW);
    bool saved = false;
    {
        CAiReadDlg dlg;
        theApp.m_pMainWnd = &dlg;
        // The timer fires inside the dialog's modal loop, once the dialog is shown.
        QTimer grab;
        grab.setSingleShot(true);
        QObject::connect(&grab, &QTimer::timeout, [&] {
            QWidget* window = WceWidgetFromHandle(dlg.m_hWnd);
            saved = window && window->grab().save(picture);
            dlg.EndDialog(IDCANCEL);
        });
        grab.start(0);
        dlg.DoModal();
    }
    WceShutdown();
    if (!saved)
        std::fprintf(stderr, "%s: could not save %s\n", argv[0], argv[1]);
    return saved ? 0 : 1;
}
