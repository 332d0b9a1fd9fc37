/*
 * Starts each test with an empty journal and a default library script, then fails it if a
 * top-level window is still visible or the main window is still set.
 */
#include "dialog_test.h"

#include "journal.h"
#include "pacsdk_stand_in.h"

#include <QApplication>
#include <QWidget>
#include <afxwin.h>

namespace harness
{

void DialogTest::SetUp()
{
    startCase();
}

void DialogTest::startCase()
{
    journal().clear();
    resetPacsdk();
}

void DialogTest::TearDown()
{
    // Events still queued may close or hide a window, so they run before the check.
    QApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        ADD_FAILURE() << "a window was left on the screen: \""
                      << widget->windowTitle().toStdString() << "\"";
        // The next test starts on an empty screen all the same.
        widget->hide();
    }
    if (CWinThread* thread = AfxGetThread()) {
        EXPECT_EQ(thread->m_pMainWnd, nullptr) << "the main window was left set";
    }
}

} // namespace harness
