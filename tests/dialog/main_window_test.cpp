// The dialog as the application's main window: the commands its message map routes, and
// what the end of its window does to the application.
#include "AiReadApp.h"
#include "AiReadDlg.h"
#include "dialog_test.h"
#include "expected_sequence.h"
#include "journal.h"
#include "pacsdk_stand_in.h"
#include "scripted_user.h"

namespace
{

using namespace harness;

class MainWindow : public DialogTest
{
};

// Only a click of one of the two read buttons reaches a read command.
TEST_F(MainWindow, MessageMapRoutesExactlyTheTwoReadButtons)
{
    struct Case {
        int id;
        WORD code;
        std::string read;
    };
    const Case cases[] = {
        {IDC_READ_AI, BN_CLICKED, "pac_ReadAI(H1, 0, 0, 8)"},
        {IDC_READ_AI_ALL, BN_CLICKED, "pac_ReadAIAllExt(H1, 0, 32)"},
        {IDC_READ_AI, 1, ""},
        {IDC_READ_AI_ALL, EN_CHANGE, ""},
        {IDC_SLOT, BN_CLICKED, ""},
        {IDC_TOTAL_CHANNELS, BN_CLICKED, ""},
        {IDC_CHANNEL, BN_CLICKED, ""},
        {IDC_AI_VALUE, BN_CLICKED, ""},
        {1006, BN_CLICKED, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " code " << c.code);
        startCase();
        CAiReadDlg dlg;
        runModal(dlg, {step("send the command", [&] {
                     const HWND control = GetDlgItem(dlg.m_hWnd, c.id);
                     SendMessageW(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(c.id, c.code),
                                  reinterpret_cast<LPARAM>(control));
                     press(Qt::Key_Escape);
                 })});
        const sequence::Sequence expected =
            c.read.empty() ? sequence::Sequence{}
                           : sequence::Sequence{"uart_Open(\"\") = H1", c.read, "uart_Close(H1)"};
        EXPECT_TRUE(sequence::sameSequence(journal(), expected));
    }
}

// The application's own run of its dialog: the dialog is the main window while it runs;
// its end clears that and posts the quit message with code 0.
TEST_F(MainWindow, EndOfTheDialogClearsTheMainWindowAndPostsQuit)
{
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        MSG stale{};
        while (PeekMessageW(&stale, nullptr, 0, 0, PM_REMOVE)) {
        }
        CWnd* mainWindow = nullptr;
        bool mainWindowShown = false;
        BOOL initResult = TRUE;
        runScripted([&] { initResult = theApp.InitInstance(); },
                    {step("look at the main window", [&] {
                        mainWindow = theApp.m_pMainWnd;
                        mainWindowShown = mainWindow && IsWindowVisible(mainWindow->m_hWnd);
                        MSG early{};
                        EXPECT_FALSE(PeekMessageW(&early, nullptr, 0, 0, PM_NOREMOVE));
                        press(key);
                    })});
        EXPECT_FALSE(initResult);
        EXPECT_TRUE(mainWindowShown) << "the main window is the dialog on the screen";
        EXPECT_EQ(theApp.m_pMainWnd, nullptr);
        MSG quit{};
        ASSERT_TRUE(PeekMessageW(&quit, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(quit.message, static_cast<UINT>(WM_QUIT));
        EXPECT_EQ(quit.wParam, 0u);
        EXPECT_FALSE(PeekMessageW(&quit, nullptr, 0, 0, PM_REMOVE)) << "posted once";
    }
}

} // namespace
