// What the keyboard and the caption's buttons do: the tab order, the read-only value field,
// and the ways the dialog ends, with the fields copied on OK and left alone on Cancel.
#include "AiReadDlg.h"
#include "dialog_test.h"
#include "expected_sequence.h"
#include "journal.h"
#include "scripted_user.h"

#include <wce/qt_bridge.h>

#include <QAbstractButton>
#include <vector>

namespace
{

using namespace harness;
namespace objectName = wce::objectName;

class Keyboard : public DialogTest
{
};

int focusedId()
{
    return GetDlgCtrlID(GetFocus());
}

TEST_F(Keyboard, TabWalksTheSixStopsAndNeverTheLabels)
{
    const std::vector<int> forward = {IDC_TOTAL_CHANNELS, IDC_CHANNEL,     IDC_AI_VALUE,
                                      IDC_READ_AI,        IDC_READ_AI_ALL, IDC_SLOT,
                                      IDC_TOTAL_CHANNELS};
    const std::vector<int> backward = {IDC_SLOT,     IDC_READ_AI_ALL, IDC_READ_AI,
                                       IDC_AI_VALUE, IDC_CHANNEL,     IDC_TOTAL_CHANNELS};
    std::vector<int> walkedForward, walkedBackward;
    CAiReadDlg dlg;
    runModal(dlg, {step("Tab round the dialog and back", [&] {
                 for (size_t i = 0; i < forward.size(); ++i) {
                     press(Qt::Key_Tab);
                     walkedForward.push_back(focusedId());
                 }
                 for (size_t i = 0; i < backward.size(); ++i) {
                     press(Qt::Key_Backtab, Qt::ShiftModifier);
                     walkedBackward.push_back(focusedId());
                 }
                 press(Qt::Key_Escape);
             })});
    EXPECT_EQ(walkedForward, forward);
    EXPECT_EQ(walkedBackward, backward);
}

TEST_F(Keyboard, ValueFieldTakesTheFocusButNoTyping)
{
    CAiReadDlg dlg;
    runModal(dlg, {step("type into the value field", [&] {
                 const HWND value = GetDlgItem(dlg.m_hWnd, IDC_AI_VALUE);
                 clickIntoField(dlg.m_hWnd, IDC_AI_VALUE);
                 EXPECT_EQ(GetFocus(), value);
                 type("123");
                 press(Qt::Key_Backspace);
                 press(Qt::Key_Delete);
                 paste("pasted");
                 EXPECT_EQ(windowText(value), "0.0");
                 // The program itself still shows new values there.
                 dlg.m_strAiValue = u"2.500000";
                 dlg.UpdateData(FALSE);
                 EXPECT_EQ(windowText(value), "2.500000");
                 press(Qt::Key_Escape);
             })});
}

struct Ending {
    const char* how;
    const char* captionButton;
    // Where the focus is when the key is pressed; 0 for the caption's buttons.
    int focus;
    int key;
    int result;
    // A focused push button takes Enter as its click: the read runs, the dialog stays
    // open, and Escape then ends it.
    bool clicksReadAi = false;
};

const Ending endings[] = {
    {"Enter in the slot list", nullptr, IDC_SLOT, Qt::Key_Return, IDOK},
    {"Enter in total channels", nullptr, IDC_TOTAL_CHANNELS, Qt::Key_Return, IDOK},
    {"keypad Enter in channel", nullptr, IDC_CHANNEL, Qt::Key_Enter, IDOK},
    {"Enter in the value field", nullptr, IDC_AI_VALUE, Qt::Key_Return, IDOK},
    {"Enter on the focused Read AI button", nullptr, IDC_READ_AI, Qt::Key_Return, IDCANCEL, true},
    {"the caption's OK button", objectName::captionOk, 0, 0, IDOK},
    {"Escape in channel", nullptr, IDC_CHANNEL, Qt::Key_Escape, IDCANCEL},
    {"Escape in the slot list", nullptr, IDC_SLOT, Qt::Key_Escape, IDCANCEL},
    {"the caption's close button", objectName::captionClose, 0, 0, IDCANCEL},
};

void focusAndPress(HWND dialog, const Ending& ending)
{
    if (ending.captionButton) {
        click(captionButton(dialog, ending.captionButton));
        return;
    }
    QWidget* widget = controlWidget(dialog, ending.focus);
    ASSERT_NE(widget, nullptr);
    if (qobject_cast<QAbstractButton*>(widget))
        widget->setFocus(Qt::TabFocusReason);
    else
        clickIntoField(dialog, ending.focus);
    press(ending.key);
}

// The fields are typed over first; OK copies them into the members, Cancel keeps the texts
// of the last exchange, and neither runs a read command; Enter on a push button is its click.
TEST_F(Keyboard, OkCopiesTheFieldsAndCancelDoesNot)
{
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.how);
        startCase();
        CAiReadDlg dlg;
        std::vector<Step> steps = {step("type over the fields",
                                        [&] {
                                            clickIntoField(dlg.m_hWnd, IDC_SLOT);
                                            type("3");
                                            clickIntoField(dlg.m_hWnd, IDC_TOTAL_CHANNELS);
                                            type("16");
                                            clickIntoField(dlg.m_hWnd, IDC_CHANNEL);
                                            type("5");
                                        }),
                                   step("press", [&] { focusAndPress(dlg.m_hWnd, ending); })};
        if (ending.clicksReadAi)
            steps.push_back(step("Escape after the read", [] { press(Qt::Key_Escape); }));
        const INT_PTR result = runModal(dlg, std::move(steps));
        EXPECT_EQ(result, ending.result);
        // The read copies the fields as OK does.
        const bool copied = ending.result == IDOK || ending.clicksReadAi;
        EXPECT_EQ(QString::fromUtf16(dlg.m_strTotalChannels), copied ? "16" : "8");
        EXPECT_EQ(QString::fromUtf16(dlg.m_strChannel), copied ? "5" : "0");
        EXPECT_EQ(QString::fromUtf16(dlg.m_strAiValue), ending.clicksReadAi ? "1.500000" : "0.0");
        const sequence::Sequence readAi = {"uart_Open(\"\") = H1", "pac_ReadAI(H1, 3, 5, 16)",
                                           "uart_Close(H1)"};
        EXPECT_TRUE(
            sequence::sameSequence(journal(), ending.clicksReadAi ? readAi : sequence::Sequence{}));
    }
}

// The list control keeps its items whatever is typed into its edit field.
TEST_F(Keyboard, TypingIntoTheSlotListAddsNoItem)
{
    CAiReadDlg dlg;
    runModal(dlg, {step("type into the slot list", [&] {
                 const HWND slot = GetDlgItem(dlg.m_hWnd, IDC_SLOT);
                 for (const char* text : {"9", "12", "0", "", "abc"}) {
                     SCOPED_TRACE(text);
                     clickIntoField(dlg.m_hWnd, IDC_SLOT);
                     press(Qt::Key_Delete);
                     type(text);
                     press(Qt::Key_Tab);
                     EXPECT_EQ(windowText(slot), text);
                     EXPECT_EQ(SendMessageW(slot, CB_GETCOUNT, 0, 0), 8);
                 }
                 press(Qt::Key_Escape);
             })});
}

} // namespace
