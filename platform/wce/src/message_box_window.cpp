#include "message_box_window.h"

#include "frame.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace wce
{

MessageBoxWindow::MessageBoxWindow(QWidget* owner, const QString& text, const QString& caption,
                                   UINT type)
    : m_type(messageBoxTypeFor(type)), m_frame(new Frame(false, owner)), m_text(text)
{
    m_frame->setObjectName(QStringLiteral("wceMessageBox"));
    m_frame->setCaption(caption);
    m_frame->setAccessibleRole(QAccessible::AlertMessage);
    m_frame->setAccessibleDescription(text);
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
        finish(m_type.escapeResult);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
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
        iconLabel->setObjectName(QStringLiteral("icon"));
        iconLabel->setPixmap(m_frame->style()->standardIcon(icon).pixmap(32, 32));
        message->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    auto* textLabel = new QLabel(text);
    textLabel->setObjectName(QStringLiteral("text"));
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(text.size() > 60);
    message->addWidget(textLabel, 1);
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
        m_buttons.push_back(button);
        row->addWidget(button);
    }
    row->addStretch();
    return row;
}

void MessageBoxWindow::placeInFront()
{
    m_frame->adjustSize();
    m_frame->setFixedSize(m_frame->sizeHint());
    const QWidget* owner = m_frame->parentWidget();
    const QRect area =
        owner ? owner->frameGeometry() : QGuiApplication::primaryScreen()->geometry();
    QRect placed(QPoint(0, 0), m_frame->size());
    placed.moveCenter(area.center());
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

void MessageBoxWindow::finish(int result)
{
    if (result == 0)
        return;
    m_result = result;
    m_loop.quit();
}

} // namespace wce
