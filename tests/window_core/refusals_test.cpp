// Every refusal of a window-core call has a reason: the last one can be read, and it is
// written to standard error only when WCE_DEBUG=1 asks for it (not 0, not empty). A dialog
// that cannot be made gives -1 with a reason of its own for each cause.
#include "dialog_runner.h"
#include "output_capture.h"

#include <wce/diagnostics.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using window_core::LoadedTemplate;
using window_core::loadedTemplate;
using window_core::runDialog;
using window_core::testDialogs;

// Ends the dialog from inside WM_INITDIALOG, so the -1 comes from the dialog procedure while the
// template itself is good.
INT_PTR CALLBACK failInitialisation(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG)
        EndDialog(dialog, -1);
    return FALSE;
}

TEST(Refusals, ADialogThatCannotBeMadeSaysWhy)
{
    struct Case {
        const char* what;
        LPCDLGTEMPLATE start;
        DLGPROC dialogProc;
        const char* reason;
    };
    const LoadedTemplate plain = loadedTemplate(testDialogs(), 1);
    // A byte pointer, so that the offset below counts bytes and not whole template structures.
    const auto* plainBytes = reinterpret_cast<const BYTE*>(plain.start);
    // The first start lies two bytes before the end of the resource, too few for the 18 bytes of a
    // DLGTEMPLATE header. The third row uses the whole template, so only its procedure can make it
    // fail.
    const Case cases[] = {
        {"a template cut short", reinterpret_cast<LPCDLGTEMPLATE>(plainBytes + plain.size - 2),
         nullptr,
         "DialogBoxIndirectParamW: the dialog template is damaged or not a loaded resource"},
        {"a control of an unknown class", loadedTemplate(testDialogs(), 2).start, nullptr,
         "DialogBoxIndirectParamW: control 11 is of the unknown class \"NoSuchClass\""},
        {"an initialisation that fails", plain.start, failInitialisation,
         "DialogBoxIndirectParamW: the dialog procedure ended the dialog with -1 while it "
         "initialised"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three causes give the same -1; only the reason checked next tells them apart.
        EXPECT_EQ(runDialog(c.start, c.dialogProc), -1);
        EXPECT_STREQ(WceLastRefusal(), c.reason);
    }
}

TEST(Refusals, EachRefusedCallNamesItsFunctionAndReason)
{
    struct Case {
        std::function<void()> call;
        const char* reason;
    };
    // The address of a function serves as a handle: it is not null, yet no window was ever created
    // under it.
    const auto stale = reinterpret_cast<HWND>(&testDialogs);
    // Static, so that lambdas without a capture can use it. It holds one unit, while "ab" with its
    // terminating zero needs three, which makes the buffer too small.
    static WCHAR unit = 0;
    // No two rows share a reason, so a call that recorded nothing would leave the text of the row
    // before it and fail. Resource type 5 is RT_DIALOG; a numeric name is reported bare and a text
    // name in quotes.
    const Case cases[] = {
        {[&] { SendMessageW(stale, WM_GETTEXTLENGTH, 0, 0); }, "SendMessageW: no such window"},
        {[&] { GetWindowLongW(stale, GWL_STYLE); }, "GetWindowLongW: no such window"},
        {[] { FindResourceW(testDialogs(), MAKEINTRESOURCEW(9), RT_DIALOG); },
         "FindResourceW: no resource of type 5 named 9"},
        {[] { FindResourceW(testDialogs(), u"MISSING", RT_DIALOG); },
         "FindResourceW: no resource of type 5 named \"MISSING\""},
        {[] { LoadStringW(testDialogs(), 7, nullptr, 0); }, "LoadStringW: no buffer"},
        {[] { EndDialog(nullptr, IDOK); }, "EndDialog: no such dialog"},
        {[] { PeekMessageW(nullptr, nullptr, 0, 0, PM_NOREMOVE); },
         "PeekMessageW: no message to fill"},
        {[] { LoadStringW(testDialogs(), 7, &unit, 1); }, "LoadStringW: no string 7"},
        {[&] { FindResourceW(reinterpret_cast<HMODULE>(&testDialogs), u"A", RT_DIALOG); },
         "FindResourceW: no such module"},
        {[] { FindResourceW(testDialogs(), nullptr, RT_DIALOG); },
         "FindResourceW: no type or no name"},
        {[] { LoadResource(testDialogs(), nullptr); }, "LoadResource: no resource"},
        {[&] { SizeofResource(testDialogs(), reinterpret_cast<HRSRC>(&testDialogs)); },
         "SizeofResource: no such resource in the module"},
        {[] { GetModuleHandleW(u"other.dll"); }, "GetModuleHandleW: no module named \"other.dll\""},
        {[] { GetModuleFileNameW(nullptr, nullptr, 0); }, "GetModuleFileNameW: no buffer"},
        {[] { LoadIconW(nullptr, MAKEINTRESOURCEW(32512)); },
         "LoadIconW: there are no predefined icons"},
        {[] { MultiByteToWideChar(CP_ACP, 0, nullptr, -1, &unit, 1); },
         "MultiByteToWideChar: no text"},
        {[] { MultiByteToWideChar(CP_ACP, 0, "ab", -1, &unit, 1); },
         "MultiByteToWideChar: the buffer is too small"},
        {[] { CallWindowProcW(nullptr, nullptr, WM_NULL, 0, 0); },
         "CallWindowProcW: no window procedure"},
        {[] { GetSystemMetrics(99); }, "GetSystemMetrics: index 99 is not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        c.call();
        EXPECT_STREQ(WceLastRefusal(), c.reason);
    }
}

// Calls that name a window that is there but ask of it what it cannot give.
TEST(Refusals, CallsOnAnOpenDialogNameTheirReason)
{
    struct Case {
        std::function<void(HWND)> call;
        const char* reason;
    };
    // GW_OWNER is 4, so the last row asks for relation 5, the number its reason must show.
    const Case cases[] = {
        {[](HWND dialog) { GetWindowRect(dialog, nullptr); },
         "GetWindowRect: no rectangle to fill"},
        {[](HWND dialog) { GetDlgItem(dialog, 99); }, "GetDlgItem: no control 99"},
        {[](HWND dialog) { GetWindow(dialog, GW_OWNER + 1); },
         "GetWindow: relation 5 is not supported"},
    };
    // Copies of the texts, since each further refusal replaces the last one before the comparison
    // is made.
    std::vector<std::string> reasons;
    runDialog(loadedTemplate(testDialogs(), 1).start, nullptr, [&](HWND dialog) {
        for (const Case& c : cases) {
            // Records a different, known refusal first. If the call under test recorded nothing,
            // "EndDialog: no such dialog" would be collected and fail the comparison.
            EndDialog(nullptr, IDOK);
            c.call(dialog);
            reasons.emplace_back(WceLastRefusal());
        }
        // Ends the modal run, so that runDialog can return and the reasons can be compared.
        EndDialog(dialog, IDOK);
    });
    // If the dialog never opened, the list would be empty and the loop below would pass without
    // checking anything.
    ASSERT_EQ(reasons.size(), std::size(cases));
    for (size_t i = 0; i < reasons.size(); ++i)
        EXPECT_EQ(reasons[i], cases[i].reason);
}

// Destroys the window during WM_INITDIALOG instead of ending the dialog with a result.
INT_PTR CALLBACK destroyWhileInitialising(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG)
        DestroyWindow(dialog);
    return FALSE;
}

TEST(Refusals, ADialogDestroyedWhileItInitialisesIsRefusedWithItsReason)
{
    // The modeless call returns a window handle, so its failure shows as null and not as -1.
    EXPECT_EQ(CreateDialogIndirectParamW(nullptr, loadedTemplate(testDialogs(), 1).start, nullptr,
                                         destroyWhileInitialising, 0),
              nullptr);
    EXPECT_STREQ(WceLastRefusal(),
                 "CreateDialogIndirectParamW: the dialog was destroyed while it initialised");
}

TEST(Refusals, AreWrittenToStandardErrorOnlyWhenAskedFor)
{
    struct Case {
        const char* debug; // WCE_DEBUG, or null for none
        const char* written;
    };
    // The row that writes comes last, after three silent ones in the same process, so a setting
    // remembered from the first refusal would fail it.
    const Case cases[] = {
        {nullptr, ""},
        {"", ""},
        {"0", ""},
        {"1", "wce: SendMessageW: no such window\n"},
    };
    const auto stale = reinterpret_cast<HWND>(&testDialogs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debug ? c.debug : "unset");
        if (c.debug)
            setenv("WCE_DEBUG", c.debug, 1);
        else
            unsetenv("WCE_DEBUG");
        // Made anew for each row, after the variable is set and before the call, so it holds the
        // output of this one refusal.
        const capture::OutputCapture errors(stderr);
        SendMessageW(stale, WM_NULL, 0, 0);
        // Cleared before the check, so that later tests do not inherit the setting.
        unsetenv("WCE_DEBUG");
        EXPECT_EQ(errors.written(), c.written);
    }
}

} // namespace
