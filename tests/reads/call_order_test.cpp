// The order of everything one command does, per path, as the library, the dialog's controls
// and the user saw it: open, selection, exchange, read, then the display or the message box,
// and the close last, after the box has been dismissed.
#include "AiReadDlg.h"
#include "dialog_test.h"
#include "expected_sequence.h"
#include "journal.h"
#include "message_spy.h"
#include "output_capture.h"
#include "pacsdk_stand_in.h"
#include "scripted_user.h"

#include <map>

namespace
{

using namespace harness;
using sequence::Sequence;
using sequence::then;

class CallOrder : public DialogTest
{
};

const std::map<int, std::string> fieldNames = {
    {IDC_TOTAL_CHANNELS, "total channels"},
    {IDC_CHANNEL, "channel"},
    {IDC_AI_VALUE, "value"},
};

// The selection is asked of the slot list; the exchange reads each field's length first and
// sets a field only when its text changes.
void noteControlMessages(HWND dialog)
{
    spyOnMessages(GetDlgItem(dialog, IDC_SLOT), [](HWND, UINT message, WPARAM, LPARAM) {
        if (message == CB_GETCURSEL)
            note("CB_GETCURSEL");
    });
    for (const auto& [id, name] : fieldNames) {
        spyOnMessages(GetDlgItem(dialog, id), [name = name](HWND, UINT message, WPARAM,
                                                            LPARAM lParam) {
            if (message == WM_GETTEXTLENGTH)
                note("WM_GETTEXTLENGTH " + name);
            if (message == WM_SETTEXT)
                note("WM_SETTEXT " + name + " \"" +
                     QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam)).toStdString() + "\"");
        });
    }
}

const Sequence openAndExchange = {
    "uart_Open(\"\") = H1",
    "CB_GETCURSEL",
    "WM_GETTEXTLENGTH total channels",
    "WM_GETTEXTLENGTH value",
    "WM_GETTEXTLENGTH channel",
};

const std::string failureBox = "message box shown: No module or module is wrong or something wrong";

TEST_F(CallOrder, EachPathOpensFirstAndClosesLast)
{
    struct Case {
        const char* path;
        int button;
        bool readSucceeds;
        bool openGivesNull;
        Sequence calls;
    };
    const Case cases[] = {
        {"Read AI, success", IDC_READ_AI, true, false,
         then(openAndExchange,
              {"pac_ReadAI(H1, 0, 0, 8)", "WM_SETTEXT value \"1.500000\"", "uart_Close(H1)"})},
        {"Read AI, failure", IDC_READ_AI, false, false,
         then(openAndExchange,
              {"pac_ReadAI(H1, 0, 0, 8)", failureBox, "message box dismissed", "uart_Close(H1)"})},
        {"Read AI All, success", IDC_READ_AI_ALL, true, false,
         then(openAndExchange, {"pac_ReadAIAllExt(H1, 0, 32)", "uart_Close(H1)"})},
        {"Read AI All, failure", IDC_READ_AI_ALL, false, false,
         then(openAndExchange, {"pac_ReadAIAllExt(H1, 0, 32)", failureBox, "message box dismissed",
                                "uart_Close(H1)"})},
        // A failed open is not detected; its handle goes to the read and to the close.
        {"Read AI, open failed",
         IDC_READ_AI,
         false,
         true,
         {"uart_Open(\"\") = (nil)", "CB_GETCURSEL", "WM_GETTEXTLENGTH total channels",
          "WM_GETTEXTLENGTH value", "WM_GETTEXTLENGTH channel", "pac_ReadAI((nil), 0, 0, 8)",
          failureBox, "message box dismissed", "uart_Close((nil))"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        startCase();
        pacsdkScript().readSucceeds = c.readSucceeds;
        pacsdkScript().openGivesNull = c.openGivesNull;
        capture::OutputCapture output(stdout);
        CAiReadDlg dlg;
        std::vector<Step> steps = {step("click", [&] {
            noteControlMessages(dlg.m_hWnd);
            click(controlWidget(dlg.m_hWnd, c.button));
        })};
        if (!c.readSucceeds)
            steps.push_back(onMessageBox("dismiss", dismissWithOk));
        steps.push_back(step("close", [] { press(Qt::Key_Escape); }));
        runModal(dlg, steps);
        EXPECT_TRUE(sequence::sameSequence(journal(), c.calls));
    }
}

// Every command has a port of its own, closed before the next command opens one.
TEST_F(CallOrder, NoPortOutlivesItsCommand)
{
    capture::OutputCapture output(stdout);
    CAiReadDlg dlg;
    runModal(dlg, {step("read three times",
                        [&] {
                            click(controlWidget(dlg.m_hWnd, IDC_READ_AI));
                            click(controlWidget(dlg.m_hWnd, IDC_READ_AI_ALL));
                            pacsdkScript().readSucceeds = false;
                            click(controlWidget(dlg.m_hWnd, IDC_READ_AI));
                        }),
                   onMessageBox("dismiss", dismissWithOk),
                   step("close", [] { press(Qt::Key_Escape); })});
    EXPECT_TRUE(sequence::sameSequence(
        journal(), {"uart_Open(\"\") = H1", "pac_ReadAI(H1, 0, 0, 8)", "uart_Close(H1)",
                    "uart_Open(\"\") = H2", "pac_ReadAIAllExt(H2, 0, 32)", "uart_Close(H2)",
                    "uart_Open(\"\") = H3", "pac_ReadAI(H3, 0, 0, 8)", failureBox,
                    "message box dismissed", "uart_Close(H3)"}));
}

} // namespace
