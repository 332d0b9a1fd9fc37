// The main dialog as it opens: the slot list, the three texts, the focus, the caption.
#include "AiReadDlg.h"
#include "dialog_test.h"
#include "journal.h"
#include "scripted_user.h"

#include <QStringList>

namespace
{

using namespace harness;

class Opening : public DialogTest
{
};

QStringList slotItems(HWND combo)
{
    QStringList items;
    const auto count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (WPARAM i = 0; i < static_cast<WPARAM>(count); ++i) {
        // Sized without a terminator: CB_GETLBTEXT writes its closing null over the string's own,
        // so "0" needs a length of 1 and nothing has to be trimmed afterwards.
        std::u16string item(static_cast<size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)), u'\0');
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        items << QString::fromStdU16String(item);
    }
    return items;
}

TEST_F(Opening, ShowsTheDefaultsWithTheFocusOnTheSlotList)
{
    CAiReadDlg dlg;
    const INT_PTR result = runModal(
        dlg, {step("look at the dialog as it opened", [&] {
            const HWND slot = GetDlgItem(dlg.m_hWnd, IDC_SLOT);
            EXPECT_EQ(slotItems(slot), QStringList({"0", "1", "2", "3", "4", "5", "6", "7"}));
            // The selected index and the edit field's text are separate states of a combo box, so
            // each is checked.
            EXPECT_EQ(SendMessageW(slot, CB_GETCURSEL, 0, 0), 0);
            EXPECT_EQ(windowText(slot), "0");
            struct Field {
                int id;
                const CString& member;
                QString text;
            };
            // Control and member are held against the same text, with no UpdateData call here, so
            // the exchange made while opening must already have brought them into step.
            for (const Field& field : {Field{IDC_TOTAL_CHANNELS, dlg.m_strTotalChannels, "8"},
                                       Field{IDC_CHANNEL, dlg.m_strChannel, "0"},
                                       Field{IDC_AI_VALUE, dlg.m_strAiValue, "0.0"}}) {
                SCOPED_TRACE(field.id);
                EXPECT_EQ(windowText(GetDlgItem(dlg.m_hWnd, field.id)), field.text);
                EXPECT_EQ(QString::fromUtf16(field.member), field.text);
            }
            EXPECT_EQ(GetFocus(), slot);
            // The caption comes from the template, whatever the executable is called.
            EXPECT_EQ(windowText(dlg.m_hWnd), "morvane");
            press(Qt::Key_Escape);
        })});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(journal().empty()) << "opening reads nothing";
}

// The wrappers are attached by the first exchange and left alone by later ones.
TEST_F(Opening, AttachesTheWrappersOnce)
{
    CAiReadDlg dlg;
    runModal(dlg, {step("exchange both ways", [&] {
                 const HWND slot = GetDlgItem(dlg.m_hWnd, IDC_SLOT);
                 const HWND readAi = GetDlgItem(dlg.m_hWnd, IDC_READ_AI);
                 // Both handles are set before the test makes an exchange of its own, because
                 // opening the dialog ran the first one.
                 EXPECT_EQ(dlg.m_cbSlot.m_hWnd, slot);
                 EXPECT_EQ(dlg.m_btnReadAi.m_hWnd, readAi);
                 // Both directions run the same exchange code, so either call would attach the
                 // wrappers again if nothing held it back.
                 EXPECT_TRUE(dlg.UpdateData(TRUE));
                 EXPECT_TRUE(dlg.UpdateData(FALSE));
                 EXPECT_EQ(dlg.m_cbSlot.m_hWnd, slot);
                 // FromHandle must give back the member itself; a temporary wrapper for the same
                 // window would have another address.
                 EXPECT_EQ(CWnd::FromHandle(slot), &dlg.m_cbSlot);
                 EXPECT_EQ(CWnd::FromHandle(readAi), &dlg.m_btnReadAi);
                 press(Qt::Key_Escape);
             })});
    // The dialog object outlives its window, so its members can still be looked at here.
    EXPECT_EQ(dlg.m_cbSlot.m_hWnd, nullptr) << "detached when the window went";
    EXPECT_EQ(dlg.m_btnReadAi.m_hWnd, nullptr);
}

} // namespace
