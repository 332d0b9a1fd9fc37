// The slot that both commands pass: the selection index of the slot list, -1 when nothing
// is selected.
#include "AiReadDlg.h"
#include "dialog_test.h"
#include "expected_sequence.h"
#include "journal.h"
#include "output_capture.h"
#include "scripted_user.h"

#include <functional>

namespace
{

using namespace harness;

// Adds nothing to DialogTest; it gives the test a suite name of its own.
class Selection : public DialogTest
{
};

TEST_F(Selection, BothCommandsPassTheSelectionIndex)
{
    struct Case {
        const char* what;
        std::function<void(HWND dialog)> select;
        // The slot number that both driver calls must carry after the selection has been made.
        int slot;
    };
    const Case cases[] = {
        {"as opened", [](HWND) {}, 0},
        {"picked with the Down key",
         [](HWND dialog) {
             click(controlWidget(dialog, IDC_CHANNEL));
             clickIntoField(dialog, IDC_SLOT);
             // The list opens at index 0, as the first case shows, so three presses of Down end at
             // index 3.
             for (int i = 0; i < 3; ++i)
                 press(Qt::Key_Down);
         },
         3},
        {"a text that is no item typed", [](HWND dialog) { typeInto(dialog, IDC_SLOT, "9"); }, -1},
        {"the edit field emptied", [](HWND dialog) { typeInto(dialog, IDC_SLOT, ""); }, -1},
        {"selection cleared by the list's message",
         [](HWND dialog) { SendMessageW(GetDlgItem(dialog, IDC_SLOT), CB_SETCURSEL, -1, 0); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected calls below name handles H1 and H2 in each case and leave room for no
        // others, so nothing of the preceding case may be left in the journal.
        startCase();
        capture::OutputCapture output(stdout);
        CAiReadDlg dlg;
        // The lambda takes c and dlg by reference, which holds because both outlive runModal.
        // Escape comes last, after both buttons have been clicked.
        runModal(dlg, {step("select, then read both ways", [&] {
                     c.select(dlg.m_hWnd);
                     click(controlWidget(dlg.m_hWnd, IDC_READ_AI));
                     click(controlWidget(dlg.m_hWnd, IDC_READ_AI_ALL));
                     press(Qt::Key_Escape);
                 })});
        const std::string slot = std::to_string(c.slot);
        // The slot stands in the same place in both commands. For the typed "9" both must pass -1,
        // not 9.
        EXPECT_TRUE(sequence::sameSequence(
            journal(),
            {"uart_Open(\"\") = H1", "pac_ReadAI(H1, " + slot + ", 0, 8)", "uart_Close(H1)",
             "uart_Open(\"\") = H2", "pac_ReadAIAllExt(H2, " + slot + ", 32)", "uart_Close(H2)"}));
    }
}

} // namespace
