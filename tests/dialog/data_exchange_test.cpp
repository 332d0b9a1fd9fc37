// Data exchange between the fields and the members: what it leaves alone, texts of any
// length, and the failures that UpdateData reports in a message box.
#include "AiReadDlg.h"
#include "dialog_test.h"
#include "journal.h"
#include "message_spy.h"
#include "resource_set.h"
#include "resources/test_resources.h"
#include "scripted_user.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>
#include <functional>

namespace
{

using namespace harness;

// Runs dialogs under scripted steps and checks which texts UpdateData moves between edit fields
// and CString members. The success tests use CAiReadDlg as it is; the failure tests derive from
// this fixture and use a dialog whose exchange each step supplies. Steps run inside runModal and
// write to locals captured by reference, so results are judged once it returns. A step therefore
// has to close the dialog, with Escape or Enter.
class DataExchange : public DialogTest
{
};

const int editIds[] = {IDC_TOTAL_CHANNELS, IDC_CHANNEL, IDC_AI_VALUE};

// The spies keep a reference to this, so it is declared before the dialog and outlives it.
struct Touches {
    int setTexts = 0;
    int changes = 0;
};

// Counts WM_SETTEXT to the three fields and the EN_CHANGE they send to the dialog.
void countTouches(HWND dialog, Touches& touches)
{
    for (int id : editIds) {
        spyOnMessages(GetDlgItem(dialog, id), [&touches](HWND, UINT message, WPARAM, LPARAM) {
            touches.setTexts += message == WM_SETTEXT;
        });
    }
    // An edit control reports EN_CHANGE to its parent as WM_COMMAND with the code in the high word
    // of wParam, so the dialog is watched here and not the fields.
    spyOnMessages(dialog, [&touches](HWND, UINT message, WPARAM wParam, LPARAM) {
        touches.changes += message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE;
    });
}

// Texts shorter than the 256-character comparison buffer are compared and left alone; longer
// ones are set again, as the framework cannot tell them from a changed text.
TEST_F(DataExchange, SavingThenLoadingTouchesNoShortText)
{
    struct Case {
        int length;
        int setTexts;
    };
    // 255 characters and their terminator just fill 256 places, so 255 is the longest text left
    // alone and 256 the shortest that is set again.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{255, 0}, Case{256, 1}, Case{1000, 1}}) {
        SCOPED_TRACE(c.length);
        Touches touches;
        CAiReadDlg dlg;
        runModal(dlg, {step("paste, then exchange both ways", [&] {
                     clickIntoField(dlg.m_hWnd, IDC_CHANNEL);
                     press(Qt::Key_Delete);
                     paste(QString(c.length, u'7'));
                     // Counting starts after the paste; otherwise the changes made by deleting and
                     // pasting would be counted too.
                     countTouches(dlg.m_hWnd, touches);
                     dlg.UpdateData(TRUE);
                     dlg.UpdateData(FALSE);
                     press(Qt::Key_Escape);
                 })});
        EXPECT_EQ(touches.setTexts, c.setTexts);
        // A text that is set again may send its own change notices, so these are checked only
        // where no set is expected.
        if (c.setTexts == 0) {
            EXPECT_EQ(touches.changes, 0);
        }
        EXPECT_EQ(dlg.m_strChannel.GetLength(), c.length);
    }
}

// Each field is copied whole and untrimmed into its member; the value field, which takes
// no typing, is filled by the program.
TEST_F(DataExchange, CopiesTextsOfAnyLengthWhole)
{
    QString longText;
    // Each number is padded with spaces to ten characters, so 0 becomes nine spaces and "0", and
    // 10000 of them make 100000. As every block differs, a lost or shifted piece shows up in the
    // comparison.
    for (int i = 0; i < 10000; ++i)
        longText += QStringLiteral("%1").arg(i % 10000, 10, 10, QLatin1Char(' '));
    ASSERT_EQ(longText.size(), 100000);
    for (const QString& text : {longText, QString(), QStringLiteral("  12  ")}) {
        SCOPED_TRACE(text.size());
        CAiReadDlg dlg;
        const INT_PTR result =
            runModal(dlg, {step("fill every field, then OK", [&] {
                         for (int id : {IDC_TOTAL_CHANNELS, IDC_CHANNEL}) {
                             clickIntoField(dlg.m_hWnd, id);
                             press(Qt::Key_Delete);
                             paste(text);
                         }
                         const std::u16string value = text.toStdU16String();
                         SetWindowTextW(GetDlgItem(dlg.m_hWnd, IDC_AI_VALUE), value.c_str());
                         // Enter ends the dialog through OK, whose saving exchange fills the
                         // members; they are read after the windows are gone.
                         press(Qt::Key_Return);
                     })});
        ASSERT_EQ(result, IDOK);
        for (const CString* member :
             {&dlg.m_strTotalChannels, &dlg.m_strChannel, &dlg.m_strAiValue}) {
            // Compared inside EXPECT_TRUE, so a mismatch does not print two texts of up to 100000
            // characters.
            EXPECT_TRUE(QString::fromUtf16(*member) == text);
        }
    }
}

// A dialog whose exchange does what a row asks, once armed; its opening exchange is plain.
class CExchangeTestDlg : public CDialog
{
public:
    CExchangeTestDlg() : CDialog(IDD_EXCHANGE_TEST) {}

    // Empty while the dialog opens, which makes that exchange do nothing. A step sets it just
    // before the exchange under test and clears it afterwards.
    std::function<void(CDataExchange*)> armed;
    CString m_strFirst = u"first";
    CString m_strSecond = u"second";

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        if (armed)
            armed(pDX);
    }
};

class ExchangeFailures : public DataExchange
{
private:
    // A member of the fixture, so it is constructed before the test body makes a dialog and
    // destroyed after the body ends.
    ResourceSetInUse m_resources{wce_test_without_init_block_begin,
                                 wce_test_without_init_block_end};
};

// Keeps any extension, whereas the framework drops the last one, so the two names agree only while
// the test program's file name has none.
QString applicationName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// Every row first exchanges the total channels field successfully and then fails, which shows that
// UpdateData returns FALSE without undoing earlier work.
TEST_F(ExchangeFailures, AreReportedWithTheExceptionsText)
{
    CWnd secondWrapper;
    struct Case {
        const char* what;
        std::function<void(CDataExchange*, CExchangeTestDlg&)> exchange;
        // Empty when nothing is to be shown.
        QString message;
    };
    const Case cases[] = {
        {"a control ID with no control",
         [](CDataExchange* pDX, CExchangeTestDlg& dlg) {
             DDX_Text(pDX, IDC_TOTAL_CHANNELS, dlg.m_strFirst);
             DDX_Text(pDX, 1099, dlg.m_strSecond);
         },
         "An unsupported operation was attempted."},
        {"a control that cannot be attached",
         [&](CDataExchange* pDX, CExchangeTestDlg& dlg) {
             DDX_Text(pDX, IDC_TOTAL_CHANNELS, dlg.m_strFirst);
             // The step has already attached this control to firstWrapper, and a window can belong
             // to only one wrapper, so attaching it again throws.
             DDX_Control(pDX, IDC_CHANNEL, secondWrapper);
         },
         "An unsupported operation was attempted."},
        {"memory running out",
         [](CDataExchange* pDX, CExchangeTestDlg& dlg) {
             DDX_Text(pDX, IDC_TOTAL_CHANNELS, dlg.m_strFirst);
             AfxThrowMemoryException();
         },
         "Out of memory."},
        {"an exception without a text",
         [](CDataExchange* pDX, CExchangeTestDlg& dlg) {
             DDX_Text(pDX, IDC_TOTAL_CHANNELS, dlg.m_strFirst);
             throw CException();
         },
         "Internal application error."},
        {"a validation that has told the user",
         [](CDataExchange* pDX, CExchangeTestDlg& dlg) {
             DDX_Text(pDX, IDC_TOTAL_CHANNELS, dlg.m_strFirst);
             // The framework's signal that the user has already been told: UpdateData still fails,
             // but shows no box.
             AfxThrowUserException();
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startCase();
        CExchangeTestDlg dlg;
        CWnd firstWrapper;
        // Starts as TRUE so that the FALSE expected below can only come from UpdateData.
        BOOL saved = TRUE;
        QString caption, text;
        std::vector<Step> steps = {step("exchange", [&] {
            // The channel field is taken by another wrapper first.
            firstWrapper.Attach(GetDlgItem(dlg.m_hWnd, IDC_CHANNEL));
            SetWindowTextW(GetDlgItem(dlg.m_hWnd, IDC_TOTAL_CHANNELS), u"typed");
            dlg.armed = [&](CDataExchange* pDX) { c.exchange(pDX, dlg); };
            saved = dlg.UpdateData(TRUE);
            dlg.armed = nullptr;
            // Releases the control while the dialog is still open, before the wrapper goes out of
            // scope.
            firstWrapper.Detach();
        })};
        // The box opens inside the UpdateData call of the previous step, so this step runs while
        // that one is still waiting. A row without a message gets no such step, and text and
        // caption stay empty.
        if (!c.message.isEmpty()) {
            steps.push_back(onMessageBox("read the box", [&](QWidget* box) {
                caption = box->windowTitle();
                text = messageBoxText(box);
                dismissWithOk(box);
            }));
        }
        steps.push_back(step("close", [] { press(Qt::Key_Escape); }));
        EXPECT_EQ(runModal(dlg, steps), IDCANCEL);
        EXPECT_FALSE(saved);
        EXPECT_EQ(text, c.message);
        EXPECT_EQ(caption, c.message.isEmpty() ? QString() : applicationName());
        // What was exchanged before the failure keeps its new value, the rest its old one.
        EXPECT_EQ(QString::fromUtf16(dlg.m_strFirst), "typed");
        EXPECT_EQ(QString::fromUtf16(dlg.m_strSecond), "second");
    }
}

// Enter runs OK, the exchange throws, and the box is dismissed; the dialog must then still be
// visible, and only Escape ends it, hence IDCANCEL.
TEST_F(ExchangeFailures, OkWhoseExchangeFailsLeavesTheDialogOpen)
{
    CExchangeTestDlg dlg;
    bool openAfterBox = false;
    const INT_PTR result = runModal(
        dlg, {step("arm a failing exchange, then press Enter",
                   [&] {
                       dlg.armed = [](CDataExchange* pDX) { pDX->PrepareCtrl(1099); };
                       clickIntoField(dlg.m_hWnd, IDC_CHANNEL);
                       press(Qt::Key_Return);
                   }),
              onMessageBox("dismiss the report", dismissWithOk), step("still open: cancel", [&] {
                  openAfterBox = IsWindowVisible(dlg.m_hWnd);
                  // Disarmed so that no later exchange can fail and raise a second box.
                  dlg.armed = nullptr;
                  press(Qt::Key_Escape);
              })});
    EXPECT_TRUE(openAfterBox);
    EXPECT_EQ(result, IDCANCEL);
}

} // namespace
