// Every refusal of a window-core call has a reason: the last one can be read, and it is
// written to standard error only when WCE_DEBUG=1 asks for it. A dialog that cannot be made
// gives -1 with a reason of its own for each cause.
#include "output_capture.h"

#include <wce/diagnostics.h>
#include <wce/resource_module.h>
#include <windows.h>

#include <QTimer>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

extern "C" const unsigned char wce_test_refusals_begin[];
extern "C" const unsigned char wce_test_refusals_end[];

namespace
{

HMODULE refusals()
{
    return WceLoadResourceModule(
        wce_test_refusals_begin,
        static_cast<size_t>(wce_test_refusals_end - wce_test_refusals_begin));
}

struct LoadedTemplate {
    LPCDLGTEMPLATE start;
    DWORD size;
};

LoadedTemplate dialogTemplate(WORD id)
{
    const HRSRC found = FindResourceW(refusals(), MAKEINTRESOURCEW(id), RT_DIALOG);
    return {static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(refusals(), found))),
            SizeofResource(refusals(), found)};
}

// The dialog that opened, if one did, so that the watchdog can end it.
HWND openedDialog = nullptr;

INT_PTR CALLBACK noteOpening(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG)
        openedDialog = dialog;
    return FALSE;
}

INT_PTR CALLBACK failInitialisation(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG)
        EndDialog(dialog, -1);
    return FALSE;
}

// A dialog that opens when it should not fails the test instead of hanging it.
INT_PTR runDialog(LPCDLGTEMPLATE start, DLGPROC dialogProc)
{
    openedDialog = nullptr;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "the dialog opened";
        EndDialog(openedDialog, IDABORT);
    });
    watchdog.start(5000);
    return DialogBoxIndirectParamW(nullptr, start, nullptr, dialogProc, 0);
}

TEST(Refusals, ADialogThatCannotBeMadeSaysWhy)
{
    struct Case {
        const char* what;
        LPCDLGTEMPLATE start;
        DLGPROC dialogProc;
        const char* reason;
    };
    const LoadedTemplate plain = dialogTemplate(1);
    const auto* plainBytes = reinterpret_cast<const BYTE*>(plain.start);
    const Case cases[] = {
        {"a template cut short", reinterpret_cast<LPCDLGTEMPLATE>(plainBytes + plain.size - 2),
         noteOpening,
         "DialogBoxIndirectParamW: the dialog template is damaged or not a loaded resource"},
        {"a control of an unknown class", dialogTemplate(2).start, noteOpening,
         "DialogBoxIndirectParamW: control 11 is of the unknown class \"NoSuchClass\""},
        {"an initialisation that fails", plain.start, failInitialisation,
         "DialogBoxIndirectParamW: the dialog procedure ended the dialog with -1 while it "
         "initialised"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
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
    const auto stale = reinterpret_cast<HWND>(&refusals);
    const Case cases[] = {
        {[&] { SendMessageW(stale, WM_GETTEXTLENGTH, 0, 0); }, "SendMessageW: no such window"},
        {[&] { GetWindowLongW(stale, GWL_STYLE); }, "GetWindowLongW: no such window"},
        {[] { FindResourceW(refusals(), MAKEINTRESOURCEW(9), RT_DIALOG); },
         "FindResourceW: no resource of type 5 named 9"},
        {[] { FindResourceW(refusals(), u"MISSING", RT_DIALOG); },
         "FindResourceW: no resource of type 5 named \"MISSING\""},
        {[] { LoadStringW(refusals(), 7, nullptr, 0); }, "LoadStringW: no buffer"},
        {[] { EndDialog(nullptr, IDOK); }, "EndDialog: no such dialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        c.call();
        EXPECT_STREQ(WceLastRefusal(), c.reason);
    }
}

TEST(Refusals, AreWrittenToStandardErrorOnlyWhenAskedFor)
{
    const auto stale = reinterpret_cast<HWND>(&refusals);
    {
        unsetenv("WCE_DEBUG");
        const capture::OutputCapture errors(stderr);
        SendMessageW(stale, WM_NULL, 0, 0);
        EXPECT_EQ(errors.written(), "");
    }
    {
        setenv("WCE_DEBUG", "1", 1);
        const capture::OutputCapture errors(stderr);
        SendMessageW(stale, WM_NULL, 0, 0);
        unsetenv("WCE_DEBUG");
        EXPECT_EQ(errors.written(), "wce: SendMessageW: no such window\n");
    }
}

} // namespace
