#include "dialog_driver.h"

#include "AiReadApp.h"
#include "AiReadDlg.h"
#include "ReadFailure.h"

#include <wce/qt_bridge.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace endurance
{

namespace
{

QString windowText(HWND window)
{
    WCHAR text[64] = {};
    GetWindowTextW(window, text, 64);
    return QString::fromUtf16(text);
}

QWidget* visibleMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == QStringLiteral("wceMessageBox"))
            return widget;
    }
    return nullptr;
}

// Clicks the box's OK button if the failure message is up.
bool dismissFailureBox()
{
    QWidget* box = visibleMessageBox();
    const auto* text = box ? box->findChild<QLabel*>(QStringLiteral("text")) : nullptr;
    if (text == nullptr || text->text() != QString::fromUtf16(READ_FAILURE_MESSAGE))
        return false;
    box->findChild<QPushButton*>()->click();
    return true;
}

void click(HWND dialog, int button)
{
    static_cast<QAbstractButton*>(WceWidgetFromHandle(GetDlgItem(dialog, button)))->click();
}

// The box of a failed read opens its own loop inside the click; the timer fires there.
void clickFailingRead(HWND dialog, int button, Tally& tally)
{
    bool dismissed = false;
    QTimer dismiss;
    dismiss.setSingleShot(true);
    QObject::connect(&dismiss, &QTimer::timeout, [&dismissed] { dismissed = dismissFailureBox(); });
    dismiss.start(0);
    click(dialog, button);
    ++(dismissed ? tally.boxesDismissed : tally.boxesMissing);
}

void makeRead(HWND dialog, const Read& read, const QString& shownValue, Tally& tally)
{
    SendMessageW(GetDlgItem(dialog, IDC_SLOT), CB_SETCURSEL, read.slot, 0);
    SetWindowTextW(GetDlgItem(dialog, IDC_TOTAL_CHANNELS), read.totalChannels);
    SetWindowTextW(GetDlgItem(dialog, IDC_AI_VALUE), u"");
    if (read.fails) {
        clickFailingRead(dialog, read.button, tally);
        return;
    }
    click(dialog, read.button);
    if (read.button == IDC_READ_AI && windowText(GetDlgItem(dialog, IDC_AI_VALUE)) != shownValue)
        ++tally.wrongValues;
}

void makeReads(HWND dialog, const Plan& plan, Tally& tally)
{
    auto checkpoint = plan.checkpoints.begin();
    for (int done = 0; done < plan.reads;) {
        makeRead(dialog, plan.cycle[done % plan.cycle.size()], plan.shownValue, tally);
        ++done;
        if (checkpoint != plan.checkpoints.end() && checkpoint->first == done)
            (checkpoint++)->second();
    }
}

} // namespace

Tally runReads(const Plan& plan)
{
    Tally tally;
    CAiReadDlg dialog;
    theApp.m_pMainWnd = &dialog;
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&] {
        makeReads(dialog.m_hWnd, plan, tally);
        SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    start.start(0);
    dialog.DoModal();
    theApp.m_pMainWnd = nullptr;
    return tally;
}

} // namespace endurance
