/*
 * Drives the main dialog through a planned number of reads in one modal run and tallies the
 * outcomes. A single scripted step makes all the reads and then closes the dialog, and each click
 * returns only when its handler is done, so reads never overlap. A read that should fail has its
 * message box closed by a timer started before the click. The counts gather in one Tally passed
 * down by reference.
 */
#include "dialog_driver.h"

#include "AiReadDlg.h"
#include "ReadFailure.h"
#include "scripted_user.h"

#include <wce/qt_bridge.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTimer>

namespace endurance
{

namespace
{

using harness::windowText;

// Clicks the box's OK button if the failure message is up.
bool dismissFailureBox()
{
    QWidget* box = harness::visibleMessageBox();
    if (box == nullptr || harness::messageBoxText(box) != QString::fromUtf16(READ_FAILURE_MESSAGE))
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
    // No event loop runs between this start and the click, so the timer waits for the box's loop.
    // If no box opens, the click returns with the flag still false and the timer is destroyed
    // unfired.
    dismiss.start(0);
    click(dialog, button);
    ++(dismissed ? tally.boxesDismissed : tally.boxesMissing);
}

void makeRead(HWND dialog, const Read& read, const QString& shownValue, Tally& tally)
{
    SendMessageW(GetDlgItem(dialog, IDC_SLOT), CB_SETCURSEL, read.slot, 0);
    SetWindowTextW(GetDlgItem(dialog, IDC_TOTAL_CHANNELS), read.totalChannels);
    // Emptied first, so that a value left by an earlier read cannot pass for this one's.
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
    // Checkpoints must be in ascending order with distinct counts from 1 up, since the iterator
    // moves on only at an exact match: with 100 and 10000, the first runs right after the 100th
    // read.
    auto checkpoint = plan.checkpoints.begin();
    for (int done = 0; done < plan.reads;) {
        makeRead(dialog, plan.cycle[done % plan.cycle.size()], plan.shownValue, tally);
        ++done;
        if (checkpoint != plan.checkpoints.end() && checkpoint->first == done)
            (checkpoint++)->second();
    }
}

} // namespace

Tally runReads(const Plan& plan, int watchdogMs)
{
    Tally tally;
    CAiReadDlg dialog;
    harness::runModal(dialog,
                      {harness::step("make the reads and close",
                                     [&] {
                                         makeReads(dialog.m_hWnd, plan, tally);
                                         SendMessageW(dialog.m_hWnd, WM_COMMAND,
                                                      MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                                     })},
                      watchdogMs);
    return tally;
}

} // namespace endurance
