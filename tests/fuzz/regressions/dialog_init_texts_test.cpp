// A dialog-initialisation entry whose text has an odd number of bytes and no terminating
// zero: the slot list read one byte past the copy it was given (found by dialog_init_fuzz).
// The sanitizer build sees the read; every build sees the text that arrives.
#include "resource.h"

#include <afxwin.h>

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

std::vector<std::u16string>& addedTexts()
{
    static std::vector<std::u16string> texts;
    return texts;
}

WNDPROC& listProc()
{
    static WNDPROC proc = nullptr;
    return proc;
}

// Reads each added text here, in instrumented code, before the list reads it in Qt.
LRESULT CALLBACK recordAddedText(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CB_ADDSTRING)
        addedTexts().emplace_back(reinterpret_cast<LPCWSTR>(lParam));
    return CallWindowProcW(listProc(), window, message, wParam, lParam);
}

INT_PTR CALLBACK acceptEverything(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

class DialogInitTexts : public testing::Test
{
protected:
    void SetUp() override
    {
        const HMODULE module = GetModuleHandleW(nullptr);
        const HRSRC found = FindResourceW(module, MAKEINTRESOURCE(IDD_MAIN_DIALOG), RT_DIALOG);
        const HWND dialog = CreateDialogIndirectParamW(
            module, static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(module, found))), nullptr,
            acceptEverything, 0);
        ASSERT_NE(dialog, nullptr);
        m_dialog.Attach(dialog);
        const HWND list = GetDlgItem(dialog, IDC_SLOT);
        listProc() = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_WNDPROC));
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordAddedText));
        addedTexts().clear();
    }

    void TearDown() override { DestroyWindow(m_dialog.Detach()); }

    CWnd m_dialog;
};

std::vector<BYTE> entry(WORD control, WORD message, std::vector<BYTE> text)
{
    std::vector<BYTE> block(8);
    const DWORD length = static_cast<DWORD>(text.size());
    std::memcpy(&block[0], &control, 2);
    std::memcpy(&block[2], &message, 2);
    std::memcpy(&block[4], &length, 4);
    block.insert(block.end(), text.begin(), text.end());
    return block;
}

TEST_F(DialogInitTexts, TextsWithoutTheirZeroEndInsideTheCopy)
{
    struct Case {
        std::vector<BYTE> text;
        std::u16string arrives;
    };
    const std::vector<Case> cases = {
        {{'7'}, u"7"},
        {{'a', 0, 'b'}, u"ab"},
        {{'4', 0}, u"4"},
        {{}, u""},
    };
    for (const Case& c : cases) {
        addedTexts().clear();
        std::vector<BYTE> block = entry(IDC_SLOT, 0x0403, c.text);
        EXPECT_TRUE(m_dialog.ExecuteDlgInit(block.data(), static_cast<DWORD>(block.size())));
        ASSERT_EQ(addedTexts().size(), 1u);
        EXPECT_EQ(addedTexts().front(), c.arrives) << c.text.size() << " bytes";
    }
}

} // namespace
