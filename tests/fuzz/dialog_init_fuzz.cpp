// Any dialog-initialisation block, run on the controls of the program's own dialog: entries
// that are cut short, lengths past the end and texts without a terminating zero must neither
// read outside the block nor leave anything behind.
#include "resource.h"

#include <afxwin.h>
#include <wce/startup.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

INT_PTR CALLBACK acceptEverything(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// The main dialog, made once from the executable's template and kept hidden.
HWND createDialog()
{
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCE(IDD_MAIN_DIALOG), RT_DIALOG);
    const auto* dialogTemplate =
        static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(module, found)));
    const HWND dialog =
        CreateDialogIndirectParamW(module, dialogTemplate, nullptr, acceptEverything, 0);
    if (dialog == nullptr)
        std::abort();
    return dialog;
}

CWnd& dialogWindow()
{
    static CWnd window;
    return window;
}

WNDPROC& listProc()
{
    static WNDPROC proc = nullptr;
    return proc;
}

// The list reads an added text in Qt, which the sanitizer does not see into; the text is
// read here first, in instrumented code, up to its terminating zero.
LRESULT CALLBACK measureAddedText(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CB_ADDSTRING || message == LB_ADDSTRING) {
        const auto* text = reinterpret_cast<const volatile WCHAR*>(lParam);
        while (*text != u'\0')
            ++text;
    }
    return CallWindowProcW(listProc(), window, message, wParam, lParam);
}

void closeDialog()
{
    DestroyWindow(dialogWindow().Detach());
    WceShutdown();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WceStartup(argc, *argv);
    dialogWindow().Attach(createDialog());
    const HWND list = GetDlgItem(dialogWindow().m_hWnd, IDC_SLOT);
    listProc() = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_WNDPROC));
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(measureAddedText));
    // The window goes before the window core, as in the program.
    std::atexit(closeDialog);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A block of exactly the input's size, so that a read past its end is caught.
    std::vector<uint8_t> block(data, data + size);
    CWnd& window = dialogWindow();
    window.ExecuteDlgInit(block.empty() ? nullptr : block.data(), static_cast<DWORD>(size));
    SendMessageW(GetDlgItem(window.m_hWnd, IDC_SLOT), CB_RESETCONTENT, 0, 0);
    return 0;
}
