// A scripted user for modal dialogs. The steps are queued before the dialog runs and are
// taken from inside its modal loop, and from inside the loop of any message box it opens,
// each when it is ready: an ordinary step once the dialog is up and no message box is, a
// message-box step once a box is up. A step that opens a box therefore does not hold up
// the step that dismisses it.
//
// A watchdog fails the test when the loop has not ended in time, then dismisses any box and
// ends the dialog, so that a broken dialog cannot hang the test program.
#pragma once

#include <afxwin.h>

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace harness
{

struct Step {
    std::string name;
    std::function<bool()> ready;
    std::function<void()> act;
};

Step step(std::string name, std::function<void()> act);
Step onMessageBox(std::string name, std::function<void(QWidget* box)> act);

// Runs the dialog as the application does (as its main window) while the steps are taken.
INT_PTR runModal(CDialog& dialog, std::vector<Step> steps, int watchdogMs = 10000);
// Runs what opens a dialog, for instance the application's InitInstance.
void runScripted(const std::function<void()>& modal, std::vector<Step> steps,
                 int watchdogMs = 10000);

// The visible dialog or message box windows.
QWidget* visibleMessageBox();
QWidget* visibleDialog();

// What the user works with.
QWidget* controlWidget(HWND dialog, int id);
QWidget* captionButton(HWND dialog, const char* name);
QString windowText(HWND window);
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void type(const QString& text);
void click(QWidget* widget);
// Clicks into a field (the edit part of a combo box) and selects all its text.
void clickIntoField(HWND dialog, int id);
// Pastes through the clipboard, as a user brings in a text too long to type.
void paste(const QString& text);
// Replaces a field's text by typing or by pasting.
void typeInto(HWND dialog, int id, const QString& text);
void pasteInto(HWND dialog, int id, const QString& text);

// Message boxes: the text, and dismissing with the OK button; both note it in the journal.
QString messageBoxText(QWidget* box);
void dismissWithOk(QWidget* box);

} // namespace harness
