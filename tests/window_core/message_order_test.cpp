// The order of the messages that the window core sends on its own: a dialog's creation, its
// destruction (WM_DESTROY before its children's, WM_NCDESTROY after them) and an edit
// field's EN_CHANGE when its text is set.
#include "dialog_runner.h"
#include "expected_sequence.h"

#include <windows.h>

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace
{

using sequence::Sequence;
using sequence::then;

// The destruction table below spells these ids out as 20, 21 and 22, so they have to change
// together.
constexpr int labelId = 20;
constexpr int editId = 21;
constexpr int buttonId = 22;

// Messages not listed here are left out of the recording; adding one lengthens every expected
// sequence in which it occurs.
const std::map<UINT, std::string> recordedMessages = {
    {WM_INITDIALOG, "WM_INITDIALOG"}, {WM_DESTROY, "WM_DESTROY"}, {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_SETTEXT, "WM_SETTEXT"},       {WM_COMMAND, "WM_COMMAND"},
};

const std::map<WORD, std::string> notifications = {
    {EN_CHANGE, "EN_CHANGE"},
    {BN_CLICKED, "BN_CLICKED"},
};

Sequence recorded;
// The procedure each control had before it was subclassed, to which its messages are passed on.
std::map<HWND, WNDPROC> classProcs;

std::string nameOf(HWND window)
{
    // The dialog has no control id and yields 0, so a control with id 0 would be named as the
    // dialog.
    const int id = GetDlgCtrlID(window);
    return id == 0 ? "dialog" : "control " + std::to_string(id);
}

void record(HWND window, UINT message, WPARAM wParam)
{
    const auto known = recordedMessages.find(message);
    if (known == recordedMessages.end())
        return;
    std::string entry = known->second + ' ' + nameOf(window);
    if (message == WM_COMMAND) {
        // The high word of wParam holds the notification code and the low word the control's id. A
        // code missing from the table is recorded as its number.
        const auto code = notifications.find(HIWORD(wParam));
        entry += ' ' +
                 (code == notifications.end() ? std::to_string(HIWORD(wParam)) : code->second) +
                 " from control " + std::to_string(LOWORD(wParam));
    }
    recorded.push_back(entry);
}

LRESULT CALLBACK recordingControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before it is passed on, so that what the control sends while handling it comes
    // later: WM_SETTEXT stands before the EN_CHANGE it causes.
    record(control, message, wParam);
    return CallWindowProcW(classProcs[control], control, message, wParam, lParam);
}

INT_PTR CALLBACK recordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    record(dialog, message, wParam);
    if (message == WM_INITDIALOG) {
        // The controls already exist at WM_INITDIALOG, but what they received before this point is
        // not recorded.
        for (const int id : {labelId, editId, buttonId}) {
            const HWND control = GetDlgItem(dialog, id);
            classProcs[control] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordingControlProc)));
        }
    }
    // FALSE leaves each message to the default handling, so recording does not alter the order
    // under test.
    return FALSE;
}

// whileOpen ends the dialog when it is done.
Sequence runRecorded(const std::function<void(HWND dialog)>& whileOpen)
{
    // Both tests share these, and entries left from an earlier dialog would show up in the next
    // comparison.
    recorded.clear();
    classProcs.clear();
    window_core::runDialog(window_core::loadedTemplate(window_core::testDialogs(), 3).start,
                           recordingDialogProc, whileOpen);
    return recorded;
}

// Each child is destroyed completely before the next one starts, and the dialog's own WM_NCDESTROY
// closes the list.
const Sequence destruction = {
    "WM_DESTROY dialog",       "WM_DESTROY control 20",   "WM_NCDESTROY control 20",
    "WM_DESTROY control 21",   "WM_NCDESTROY control 21", "WM_DESTROY control 22",
    "WM_NCDESTROY control 22", "WM_NCDESTROY dialog",
};

TEST(MessageOrder, ADialogIsInitialisedOnceAndDestroyedAroundItsChildren)
{
    EXPECT_TRUE(sequence::sameSequence(runRecorded([](HWND dialog) { EndDialog(dialog, IDOK); }),
                                       then({"WM_INITDIALOG dialog"}, destruction)));
}

TEST(MessageOrder, SettingAnEditFieldsTextNotifiesTheDialog)
{
    EXPECT_TRUE(sequence::sameSequence(
        runRecorded([](HWND dialog) {
            SetWindowTextW(GetDlgItem(dialog, editId), u"5");
            // The label is the counterpart to the edit field: its WM_SETTEXT is expected with no
            // WM_COMMAND after it.
            SetWindowTextW(GetDlgItem(dialog, labelId), u"new");
            EndDialog(dialog, IDOK);
        }),
        then({"WM_INITDIALOG dialog", "WM_SETTEXT control 21",
              "WM_COMMAND dialog EN_CHANGE from control 21", "WM_SETTEXT control 20"},
             destruction)));
}

} // namespace
