/*
 * Builds a dialog from a parsed template, offers its messages to the dialog procedure and runs it
 * modally when asked. Creation makes the frame, then the controls, then sends WM_INITDIALOG, and
 * only after that shows the frame. The caption's buttons, Escape and Enter all become messages
 * sent to the dialog, except that Enter clicks a focused push button. The procedure may end or
 * destroy the dialog during a message, so code that runs after one checks m_ended or looks the
 * handle up again.
 */
#include "dialog_window.h"

#include "button.h"
#include "combo_box.h"
#include "control.h"
#include "control_labels.h"
#include "dialog_units.h"
#include "frame.h"
#include "icon.h"
#include "system_font.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>

namespace wce
{

namespace
{

// Installed on the application, so it sees a key before the focused widget does; returning true
// keeps the key from that widget.
class DialogKeyFilter : public QObject
{
public:
    explicit DialogKeyFilter(DialogWindow* dialog) : m_dialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends key presses to window objects too, and those are not QWidgets: the cast below
        // needs this test.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        // Leaves alone the keys of other dialogs and of popups, which are windows of their own:
        // Escape in an open drop-down list closes the list, not the dialog.
        if (static_cast<QWidget*>(watched)->window() != m_dialog->widget())
            return false;
        return m_dialog->handleKey(static_cast<QKeyEvent*>(event)->key());
    }

private:
    DialogWindow* m_dialog;
};

} // namespace

DialogWindow::DialogWindow(const DialogTemplate& dialogTemplate, Window* owner, DLGPROC dialogProc)
    : Window(dialogTemplate.style, dialogTemplate.exStyle, 0, nullptr),
      m_frame(new Frame(dialogTemplate.exStyle & WS_EX_CAPTIONOKBTN,
                        owner ? owner->widget()->window() : nullptr)),
      m_keyFilter(std::make_unique<DialogKeyFilter>(this)), m_dialogProc(dialogProc)
{
    setOwner(owner);
    bindWidget(m_frame);
    m_frame->setCaption(dialogTemplate.caption);
    m_frame->onOkClicked = [this] { send(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); };
    m_frame->onCloseRequested = [this] { send(WM_CLOSE, 0, 0); };
    qApp->installEventFilter(m_keyFilter.get());
}

DialogWindow::~DialogWindow()
{
    // The filter asks the dialog for its frame at each key press, so it is removed before the
    // frame goes.
    qApp->removeEventFilter(m_keyFilter.get());
    delete m_frame;
}

DialogWindow* DialogWindow::create(const DialogTemplate& dialogTemplate, Window* owner,
                                   DLGPROC dialogProc, LPARAM initParam)
{
    // The system font takes its size before the frame's caption is made in it.
    if (isSystemFace(dialogTemplate.faceName))
        fitSystemFont(dialogTemplate, QGuiApplication::primaryScreen()->availableGeometry().size());
    auto* dialog = new DialogWindow(dialogTemplate, owner, dialogProc);
    // A dialog whose controls cannot all be made goes the way of every window, with the
    // controls made so far.
    if (!dialog->createControls(dialogTemplate)) {
        destroy(dialog);
        return nullptr;
    }
    // The procedure may destroy the dialog inside open, which leaves the pointer dangling. The
    // handle is kept to look the dialog up again, and gives null if it is gone.
    const HWND handle = dialog->handle();
    dialog->open(initParam);
    return fromHandle(handle);
}

DialogWindow* DialogWindow::fromHandle(HWND handle)
{
    return dynamic_cast<DialogWindow*>(Window::fromHandle(handle));
}

bool DialogWindow::createControls(const DialogTemplate& dialogTemplate)
{
    // The template's font is the controls'; the caption keeps the system font.
    const QFont font =
        dialogFont(dialogTemplate.faceName, dialogTemplate.pointSize, QApplication::font());
    // Set before the controls are made: they inherit the client's font, and closedHeight measures
    // the combo box in it.
    m_frame->client()->setFont(font);
    const BaseUnits units = baseUnitsOf(font);
    // With base units of 7 by 16 pixels, a template size of 200 by 100 gives 200 * 7 / 4 = 350 by
    // 100 * 16 / 8 = 200 pixels. That is the size of the client area, without the caption.
    const QRect frameRect = dialogUnitsToPixels(units, dialogTemplate.x, dialogTemplate.y,
                                                dialogTemplate.cx, dialogTemplate.cy);
    m_frame->setClientSize(frameRect.size());
    m_frame->move(frameRect.topLeft());
    for (const DialogItem& item : dialogTemplate.items) {
        Control* control = Control::create(item.classAtom, item.className, item.style, item.exStyle,
                                           item.id, this, item.text);
        if (!control)
            return false;
        QRect rect = dialogUnitsToPixels(units, item.x, item.y, item.cx, item.cy);
        if (const auto* combo = dynamic_cast<ComboBox*>(control))
            rect.setHeight(combo->closedHeight());
        control->widget()->setGeometry(rect);
    }
    // Labels are found by position, so this waits until every control has its rectangle.
    nameFieldsByTheirLabels(children());
    return true;
}

Window* DialogWindow::firstTabStop() const
{
    // The style bits are asked, not the widgets: before the frame is shown, Qt reports every child
    // as not visible.
    for (Window* child : children()) {
        if ((child->style() & WS_TABSTOP) && (child->style() & WS_VISIBLE) &&
            !(child->style() & WS_DISABLED))
            return child;
    }
    return nullptr;
}

void DialogWindow::open(LPARAM initParam)
{
    const HWND self = handle();
    Window* focus = firstTabStop();
    // Sent while the frame is still hidden, so the user does not see the procedure fill in the
    // controls.
    const LRESULT setDefaultFocus =
        send(WM_INITDIALOG, reinterpret_cast<WPARAM>(focus ? focus->handle() : nullptr), initParam);
    // The handle is tested first, since the other two tests read members that are gone if the
    // procedure destroyed the dialog. A dialog that has already ended is never shown.
    if (!Window::fromHandle(self) || m_ended || !(style() & WS_VISIBLE))
        return;
    m_frame->show();
    m_frame->raise();
    m_frame->activateWindow();
    // A procedure that returns zero has chosen the focus itself. With the Tab reason, a QLineEdit
    // selects its text as it gains focus.
    if (setDefaultFocus && focus)
        focus->widget()->setFocus(Qt::TabFocusReason);
}

QWidget* DialogWindow::widget() const
{
    return m_frame;
}

QWidget* DialogWindow::client() const
{
    return m_frame->client();
}

LRESULT DialogWindow::defaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const INT_PTR handled = m_dialogProc ? m_dialogProc(handle(), message, wParam, lParam) : 0;
    // For WM_INITDIALOG zero is an answer too: it tells open to leave the focus alone, so it is
    // returned as it is.
    if (handled || message == WM_INITDIALOG)
        return handled;
    switch (message) {
    case WM_CLOSE:
        // Closing the window thus reaches the procedure as the same command as Escape, unless it
        // handles WM_CLOSE itself.
        send(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    case WM_SETICON:
        return setIcon(wParam, reinterpret_cast<HICON>(lParam));
    default:
        return Window::defaultProc(message, wParam, lParam);
    }
}

LRESULT DialogWindow::setIcon(WPARAM size, HICON icon)
{
    const HICON previous = std::exchange(m_icons[size == ICON_BIG ? 1 : 0], icon);
    // The large icon is preferred and the small one stands in: setting the large one to null
    // brings the small one back.
    const HICON shown = m_icons[1] ? m_icons[1] : m_icons[0];
    m_frame->setWindowIcon(wceIcon(shown));
    return reinterpret_cast<LRESULT>(previous);
}

QString DialogWindow::text() const
{
    return m_frame->caption();
}

void DialogWindow::setText(const QString& text)
{
    m_frame->setCaption(text);
}

// May come before any loop runs, as from WM_INITDIALOG; m_ended then tells runModalLoop not to
// start one.
void DialogWindow::end(INT_PTR result)
{
    m_ended = true;
    m_result = result;
    if (m_modalLoop)
        m_modalLoop->quit();
}

void DialogWindow::runModalLoop()
{
    QEventLoop loop;
    m_modalLoop = &loop;
    // Quitting a loop that has not started has no effect in Qt, so without this test a dialog
    // ended during its initialisation would wait here for a second end.
    if (!m_ended)
        loop.exec(QEventLoop::DialogExec);
    // The loop is a local object; a later call of end must not reach it.
    m_modalLoop = nullptr;
}

bool DialogWindow::handleKey(int key)
{
    // A disabled dialog sends no commands for its keys and lets them pass.
    if (!m_frame->isEnabled())
        return false;
    if (key == Qt::Key_Escape) {
        send(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return true;
    }
    // Qt tells the main Enter key, Key_Return, from the keypad's, Key_Enter; both count here.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // A focused push button takes Enter as a click; everywhere else it is OK.
    if (auto* button = dynamic_cast<Button*>(Window::fromWidget(QApplication::focusWidget()))) {
        button->click();
        return true;
    }
    send(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
}

} // namespace wce
