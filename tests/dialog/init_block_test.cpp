// The dialog's resources gone wrong: no slot-list block, a block that fails, no template.
#include "AiReadApp.h"
#include "AiReadDlg.h"
#include "dialog_test.h"
#include "expected_sequence.h"
#include "journal.h"
#include "resource_set.h"
#include "resources/test_resources.h"
#include "scripted_user.h"

#include <wce/diagnostics.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace
{

using namespace harness;

// Counts the windows that were shown at all, however briefly.
class ShownWindows : public QObject
{
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            ++count;
        return false;
    }
};

class ResourceSet : public DialogTest
{
};

TEST_F(ResourceSet, WithoutTheInitialisationBlockTheListIsEmpty)
{
    const ResourceSetInUse resources(wce_test_without_init_block_begin,
                                     wce_test_without_init_block_end);
    CAiReadDlg dlg;
    const INT_PTR result =
        runModal(dlg, {step("look at the list", [&] {
                     const HWND slot = GetDlgItem(dlg.m_hWnd, IDC_SLOT);
                     EXPECT_EQ(SendMessageW(slot, CB_GETCOUNT, 0, 0), 0);
                     EXPECT_EQ(dlg.m_cbSlot.GetCurSel(), CB_ERR) << "SetCurSel(0) selects nothing";
                     EXPECT_EQ(windowText(GetDlgItem(dlg.m_hWnd, IDC_TOTAL_CHANNELS)), "8");
                     click(controlWidget(dlg.m_hWnd, IDC_READ_AI));
                     press(Qt::Key_Escape);
                 })});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(sequence::sameSequence(
        journal(), {"uart_Open(\"\") = H1", "pac_ReadAI(H1, -1, 0, 8)", "uart_Close(H1)"}));
}

// The dialog cannot be made: DoModal gives -1, nothing is ever shown, and the application's
// InitInstance ends at once with no main window left; the window core says why. Both run under the
// scripted user's watchdog with no steps, so a dialog that opens after all fails the test instead
// of hanging. Whatever was made of the dialog is destroyed, which the sanitized run checks.
TEST_F(ResourceSet, AFailingBlockOrNoTemplateOpensNothing)
{
    struct Case {
        const char* what;
        const unsigned char* begin;
        const unsigned char* end;
        const char* refusal;
    };
    const Case cases[] = {
        {"a failing block", wce_test_failing_init_block_begin, wce_test_failing_init_block_end,
         "DialogBoxIndirectParamW: the dialog procedure ended the dialog with -1 while it "
         "initialised"},
        {"no template", wce_test_init_block_only_begin, wce_test_init_block_only_end,
         "FindResourceW: no resource of type 5 named 102"},
        {"a control of an unknown class", wce_test_unknown_control_class_begin,
         wce_test_unknown_control_class_end,
         "DialogBoxIndirectParamW: control 1002 is of the unknown class \"NoSuchClass\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startCase();
        const ResourceSetInUse resources(c.begin, c.end);
        ShownWindows shown;
        {
            CAiReadDlg dlg;
            EXPECT_EQ(runModal(dlg, {}), -1);
            EXPECT_EQ(dlg.m_hWnd, nullptr);
            EXPECT_STREQ(WceLastRefusal(), c.refusal);
        }
        runScripted([] { EXPECT_FALSE(theApp.InitInstance()); }, {});
        EXPECT_EQ(theApp.m_pMainWnd, nullptr);
        EXPECT_EQ(shown.count, 0);
    }
}

} // namespace
