/*
 * Drives a modal dialog from timers that fire inside its own event loop. runModal installs the
 * dialog as the main window and hands DoModal to runScripted, which polls the next step's ready
 * test and starts its act from a separate timer. The window finders supply the ready tests and the
 * widgets to act on. The keyboard helpers send Qt key events to whichever widget has the focus, so
 * a field must be clicked into before typing or pasting.
 */
#include "scripted_user.h"

#include "journal.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <gtest/gtest.h>
#include <wce/qt_bridge.h>

namespace harness
{

namespace
{

// Steps are polled often enough to be quick, seldom enough to let the dialog settle.
constexpr int pollMs = 5;

// Up, in front and taking keys, as the user sees it before acting.
bool dialogReady()
{
    QWidget* dialog = visibleDialog();
    return dialog && QApplication::activeWindow() == dialog && !visibleMessageBox();
}

// next is the first step not yet started; a step whose act is still running is not listed.
void endEverything(const std::vector<Step>& steps, size_t next)
{
    std::string left;
    for (size_t i = next; i < steps.size(); ++i)
        left += " [" + steps[i].name + "]";
    ADD_FAILURE() << "the modal loop did not end in time; steps not taken:" << left;
    // Boxes can be stacked, so each pass clicks one away and lets events run before looking again.
    // A box without buttons ends the loop, since nothing here could close it.
    while (QWidget* box = visibleMessageBox()) {
        const auto buttons = box->findChildren<QPushButton*>();
        if (buttons.isEmpty())
            break;
        buttons.front()->click();
        QApplication::processEvents();
    }
    // The dialog is found through the thread's main window; one that was never set there is not
    // ended.
    if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd)
        ::EndDialog(thread->m_pMainWnd->m_hWnd, IDABORT);
}

} // namespace

Step step(std::string name, std::function<void()> act)
{
    return {std::move(name), dialogReady, std::move(act)};
}

Step onMessageBox(std::string name, std::function<void(QWidget* box)> act)
{
    return {std::move(name), [] { return visibleMessageBox() != nullptr; },
            [act = std::move(act)] { act(visibleMessageBox()); }};
}

void runScripted(const std::function<void()>& modal, std::vector<Step> steps, int watchdogMs)
{
    size_t next = 0;
    bool actPending = false;
    QTimer poll;
    poll.setInterval(pollMs);
    // A timer is not fired again while its own handler runs, so a step acts from a timer of
    // its own: when its act runs a loop (a message box), polling goes on inside it. The next
    // step is not looked at before the act has begun.
    std::deque<QTimer> acts;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (actPending || next >= steps.size() || !steps[next].ready())
            return;
        actPending = true;
        // A deque keeps references to earlier timers valid as it grows, and a QTimer cannot be
        // moved, as a growing vector would require.
        QTimer& act = acts.emplace_back();
        act.setSingleShot(true);
        // index takes the old value of next: with next at 2, the act runs steps[2] while polling
        // goes on to steps[3].
        QObject::connect(&act, &QTimer::timeout, [&, index = next++] {
            // Cleared before the act, not after: an act that opens a message box returns only when
            // the box closes, and the step that dismisses it must be polled meanwhile.
            actPending = false;
            steps[index].act();
        });
        act.start(0);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        endEverything(steps, next);
        // Counts the remaining steps as done, so that polling takes none of them and the loop
        // after modal() does not report them again.
        next = steps.size();
    });
    poll.start();
    watchdog.start(watchdogMs);
    modal();
    poll.stop();
    watchdog.stop();
    for (; next < steps.size(); ++next)
        ADD_FAILURE() << "the dialog ended before the step [" << steps[next].name << "]";
}

INT_PTR runModal(CDialog& dialog, std::vector<Step> steps, int watchdogMs)
{
    CWinThread* thread = AfxGetThread();
    thread->m_pMainWnd = &dialog;
    INT_PTR result = 0;
    runScripted([&] { result = dialog.DoModal(); }, std::move(steps), watchdogMs);
    // The caller owns the dialog, so the pointer must not stay behind; a main window set by
    // someone else meanwhile is left alone.
    if (thread->m_pMainWnd == &dialog)
        thread->m_pMainWnd = nullptr;
    return result;
}

QWidget* visibleMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() &&
            widget->objectName() == QLatin1String(wce::objectName::messageBox))
            return widget;
    }
    return nullptr;
}

QWidget* visibleDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() &&
            widget->objectName() != QLatin1String(wce::objectName::messageBox))
            return widget;
    }
    return nullptr;
}

QWidget* controlWidget(HWND dialog, int id)
{
    return WceWidgetFromHandle(GetDlgItem(dialog, id));
}

QWidget* captionButton(HWND dialog, const char* name)
{
    QWidget* frame = WceWidgetFromHandle(dialog);
    return frame ? frame->findChild<QToolButton*>(QLatin1String(name)) : nullptr;
}

QString windowText(HWND window)
{
    // One unit is added for the terminator and the text is then cut to the count returned: "abc"
    // gets 4 units and ends with 3.
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return QString::fromStdU16String(text);
}

void press(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "no widget has the keyboard focus";
    QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
}

void type(const QString& text)
{
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "no widget has the keyboard focus";
    for (const QChar character : text) {
        // QTest knows keys for ASCII only; other characters come as text without a key.
        if (character.unicode() < 0x80)
            QTest::keyClick(focused, character.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
    }
}

void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
}

void clickIntoField(HWND dialog, int id)
{
    QWidget* widget = controlWidget(dialog, id);
    ASSERT_NE(widget, nullptr) << "no control " << id;
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        widget = combo->lineEdit();
    click(widget);
    press(Qt::Key_A, Qt::ControlModifier);
}

void paste(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    press(Qt::Key_V, Qt::ControlModifier);
}

void typeInto(HWND dialog, int id, const QString& text)
{
    clickIntoField(dialog, id);
    // Typing would replace the selection anyway, but an empty text sends no keys and still has to
    // empty the field.
    press(Qt::Key_Delete);
    type(text);
}

void pasteInto(HWND dialog, int id, const QString& text)
{
    clickIntoField(dialog, id);
    press(Qt::Key_Delete);
    paste(text);
}

QString messageBoxText(QWidget* box)
{
    const auto* label = box->findChild<QLabel*>(QLatin1String(wce::objectName::messageBoxText));
    return label ? label->text() : QString();
}

void dismissWithOk(QWidget* box)
{
    note("message box shown: " + messageBoxText(box).toStdString());
    const auto buttons = box->findChildren<QPushButton*>();
    // A box that offers a choice fails here and stays open until the watchdog clicks it away.
    ASSERT_EQ(buttons.size(), 1);
    // Noted before the click, so that whatever the click sets off is journalled after it.
    note("message box dismissed");
    buttons.front()->click();
}

} // namespace harness
