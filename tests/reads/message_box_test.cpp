// The failure message box of both commands: its caption, text, button and icon, its owner,
// and each way the user dismisses it, which the close of the port waits for.
#include "AiReadDlg.h"
#include "dialog_test.h"
#include "journal.h"
#include "pacsdk_stand_in.h"
#include "scripted_user.h"

#include <wce/qt_bridge.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QWindow>

namespace
{

using namespace harness;

class FailureBox : public DialogTest
{
};

// Copies of what the box showed, so that it can be checked after the box is gone. Both flags start
// as false, so a box without an icon fails the check.
struct Seen {
    QString caption;
    QString text;
    QStringList buttons;
    bool exclamationIcon = false;
    bool ownedByTheDialog = false;
};

// Has to run while the box is still open, because it reads the live widgets and their native
// windows.
Seen look(QWidget* box, HWND dialog)
{
    Seen seen;
    seen.caption = box->windowTitle();
    seen.text = messageBoxText(box);
    for (const QPushButton* button : box->findChildren<QPushButton*>())
        seen.buttons << button->text();
    if (const auto* icon =
            box->findChild<QLabel*>(QLatin1String(wce::objectName::messageBoxIcon))) {
        // The icon is recognised by its pixels: the style's own warning icon is rendered at 32 by
        // 32 and must equal the label's picture exactly.
        const QImage warning =
            box->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32).toImage();
        seen.exclamationIcon = icon->pixmap().toImage() == warning;
    }
    // A transient child of the dialog's window, which is what a compositor keeps over it.
    const QWidget* dialogFrame = WceWidgetFromHandle(dialog);
    // All three must hold: the widget parent, modality limited to that window, and the transient
    // link between the native windows.
    seen.ownedByTheDialog = box->parentWidget() == dialogFrame &&
                            box->windowModality() == Qt::WindowModal &&
                            box->windowHandle()->transientParent() == dialogFrame->windowHandle();
    return seen;
}

TEST_F(FailureBox, IsShownOnceAndClosedBeforeThePort)
{
    struct Dismissal {
        const char* how;
        std::function<void(QWidget* box)> dismiss;
    };
    // The keys go to the widget that has the focus inside the box, so these cases also depend on
    // the box giving one of its widgets the focus.
    const Dismissal dismissals[] = {
        {"its OK button", [](QWidget* box) { click(box->findChild<QPushButton*>()); }},
        {"Return", [](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Return); }},
        {"Space", [](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Space); }},
        {"Escape", [](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Escape); }},
    };
    // The expected caption is the file name of the running test program, so it is worked out here
    // and not written as a fixed text.
    const QString applicationName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    for (int button : {IDC_READ_AI, IDC_READ_AI_ALL}) {
        for (const Dismissal& dismissal : dismissals) {
            SCOPED_TRACE(testing::Message() << button << " dismissed with " << dismissal.how);
            // Each of the eight passes, two commands by four dismissals, starts afresh; the handle
            // is expected to be H1 every time.
            startCase();
            pacsdkScript().readSucceeds = false;
            Seen seen;
            CAiReadDlg dlg;
            const INT_PTR result =
                runModal(dlg, {step("read", [&] { click(controlWidget(dlg.m_hWnd, button)); }),
                               onMessageBox("look, then dismiss",
                                            [&](QWidget* box) {
                                                seen = look(box, dlg.m_hWnd);
                                                // Noted before the dismissal, since dismissing lets
                                                // the command go on to close the port. Noted
                                                // afterwards, the entry could land behind
                                                // uart_Close.
                                                note("message box dismissed");
                                                dismissal.dismiss(box);
                                            }),
                               step("close", [] { press(Qt::Key_Escape); })});
            // Escape in the box must not reach the dialog too. The dialog has to be still open for
            // the last step, whose own Escape ends it with IDCANCEL.
            EXPECT_EQ(result, IDCANCEL) << "the dialog outlived its box";
            EXPECT_EQ(seen.caption, applicationName);
            EXPECT_EQ(seen.text, "No module or module is wrong or something wrong");
            EXPECT_EQ(seen.buttons, QStringList{"OK"});
            EXPECT_TRUE(seen.exclamationIcon);
            EXPECT_TRUE(seen.ownedByTheDialog);
            // The four entries are the open, the read, the dismissal and the close. The assertion
            // stops the test here on a shorter journal, before the indexing below.
            ASSERT_EQ(journal().size(), 4u);
            EXPECT_EQ(journal()[2], "message box dismissed");
            EXPECT_EQ(journal()[3], "uart_Close(H1)");
        }
    }
}

} // namespace
