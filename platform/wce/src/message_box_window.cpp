/*
 * Shows a modal message and waits for its answer. The constructor fills a frame with icon, text
 * and buttons and filters the application's key events; exec() then sizes and places the frame and
 * blocks in a nested event loop. Button clicks, Escape, Enter and the close button all lead to
 * finish(), which stores the result and quits the loop, so exec() can hide the frame and return
 * it. The list of buttons is filled while building and must not be empty, as its first one takes
 * the focus.
 */
#include "message_box_window.h"

#include "frame.h"

#include <wce/qt_bridge.h>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace wce
{

MessageBoxWindow::MessageBoxWindow(QWidget* owner, const QString& text, const QString& caption,
                                   UINT type)
    : m_type(messageBoxTypeFor(type)), m_frame(new Frame(false, owner)), m_text(text)
{
    m_frame->setObjectName(QLatin1String(objectName::messageBox));
    m_frame->setCaption(caption);
    m_frame->setAccessibleRole(QAccessible::AlertMessage);
    m_frame->setAccessibleDescription(text);
    // Without an owner there is no window chain to block, so the whole application is blocked.
    m_frame->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    m_frame->onCloseRequested = [this] { finish(m_type.escapeResult); };
    buildContent(text, type);
    qApp->installEventFilter(this);
}

MessageBoxWindow::~MessageBoxWindow()
{
    delete m_frame;
}

int MessageBoxWindow::exec()
{
    placeInFront();
    m_loop.exec(QEventLoop::DialogExec);
    m_frame->hide();
    // The owner takes the keys again, as it does when a Win32 message box ends; a
    // platform without a window manager would leave no window active.
    if (QWidget* owner = m_frame->parentWidget())
        owner->activateWindow();
    return m_result;
}

bool MessageBoxWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Non-widget objects pass through here too, so the type test must come before the cast.
    // Returning false lets the event go on to its receiver.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != m_frame)
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (keyEvent->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(copiedText());
        return true;
    }
    const int key = keyEvent->key();
    if (key == Qt::Key_Escape) {
        // Consumed even when the type has no escape result and the box stays open.
        finish(m_type.escapeResult);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A focused widget that is not one of this box's buttons falls back to the first button.
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        (focused && m_buttons.contains(focused) ? focused : m_buttons.front())->click();
        return true;
    }
    return false;
}

void MessageBoxWindow::buildContent(const QString& text, UINT type)
{
    auto* layout = new QVBoxLayout(m_frame->client());
    auto* message = new QHBoxLayout;
    const QStyle::StandardPixmap icon = messageBoxIconFor(type);
    if (icon != QStyle::SP_CustomBase) {
        auto* iconLabel = new QLabel;
        iconLabel->setObjectName(QLatin1String(objectName::messageBoxIcon));
        iconLabel->setPixmap(m_frame->style()->standardIcon(icon).pixmap(32, 32));
        message->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    m_textLabel = new QLabel(text);
    m_textLabel->setObjectName(QLatin1String(objectName::messageBoxText));
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setWordWrap(text.size() > 60);
    message->addWidget(m_textLabel, 1);
    layout->addLayout(message);
    layout->addLayout(buildButtons());
}

QHBoxLayout* MessageBoxWindow::buildButtons()
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const MessageBoxButton& kind : m_type.buttons) {
        auto* button = new QPushButton(QString::fromLatin1(kind.text));
        button->setAutoDefault(false);
        button->setMinimumWidth(72);
        connect(button, &QPushButton::clicked, this, [this, id = kind.id] { finish(id); });
        // Insertion order counts: the front button gets the first focus, and the copied text lists
        // them in this order.
        m_buttons.push_back(button);
        row->addWidget(button);
    }
    row->addStretch();
    return row;
}

// A text too wide for the screen wraps, so that the whole box is on it.
void MessageBoxWindow::fitInto(const QRect& area)
{
    // A box of 1000 pixels on an 800-pixel area has an excess of 200, so a 950-pixel label is set
    // to 750 and wraps. A label that already wraps is left alone.
    m_frame->adjustSize();
    const int excess = m_frame->width() - area.width();
    if (excess > 0 && !m_textLabel->wordWrap()) {
        const int textWidth = m_textLabel->sizeHint().width();
        m_textLabel->setWordWrap(true);
        // The lower bound keeps the width positive when the excess is larger than the text itself.
        m_textLabel->setFixedWidth(std::max(1, textWidth - excess));
        // Brings the inner layout up to date now, so that the next adjustSize() works from the
        // wrapped label.
        m_frame->client()->layout()->activate();
        m_frame->adjustSize();
    }
    m_frame->setFixedSize(m_frame->size());
}

// Centred over the owner, or the screen, and moved onto the screen where that is off it.
void MessageBoxWindow::placeInFront()
{
    const QWidget* owner = m_frame->parentWidget();
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // Must come before placing, since centring and clamping both use the final size.
    fitInto(area);
    QRect placed(QPoint(0, 0), m_frame->size());
    placed.moveCenter(owner ? owner->frameGeometry().center() : area.center());
    // QRect::right() is the last pixel, hence the +1: on an area from 0 to 799 a 300-pixel box may
    // start at 500 at most. For a box wider than the area, std::max keeps the upper limit from
    // falling below the lower one, which std::clamp requires, and the box starts at the left edge.
    placed.moveLeft(std::clamp(placed.left(), area.left(),
                               std::max(area.left(), area.right() + 1 - placed.width())));
    placed.moveTop(std::clamp(placed.top(), area.top(),
                              std::max(area.top(), area.bottom() + 1 - placed.height())));
    m_frame->move(placed.topLeft());
    m_frame->show();
    m_frame->raise();
    m_frame->activateWindow();
    m_buttons.front()->setFocus(Qt::OtherFocusReason);
}

// Ctrl+C copies the box as a desktop message box does, so the message can be pasted
// into a report: caption, text and buttons between dashed rules.
QString MessageBoxWindow::copiedText() const
{
    const QString rule = QStringLiteral("---------------------------\n");
    QStringList buttons;
    for (const QPushButton* button : m_buttons)
        buttons.append(button->text());
    return rule + m_frame->caption() + u'\n' + rule + m_text + u'\n' + rule +
           buttons.join(QStringLiteral("   ")) + u'\n' + rule;
}

// Nothing happens for 0, the mark of a type that must be answered with a button.
void MessageBoxWindow::finish(int result)
{
    if (result == 0)
        return;
    m_result = result;
    m_loop.quit();
}

} // namespace wce
