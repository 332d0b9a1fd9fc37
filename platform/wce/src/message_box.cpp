// MessageBoxW: its own top-level window, in front of and modal to its owner,
// with the icon and the buttons its type asks for.
#include "frame.h"
#include "window.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <vector>

namespace
{

// The id is what exec() returns when this button is clicked; the text is read as Latin-1.
struct ButtonKind {
    int id;
    const char* text;
};

struct TypeEntry {
    UINT type;
    std::vector<ButtonKind> buttons;
    int escapeResult; // 0 when Escape and the close button do nothing
};

// Built on first use and kept for the process, so a reference to an entry stays valid. MB_OK has
// to stay first, because entryFor falls back to the front, and each entry needs at least one
// button, because the box focuses the first.
const std::vector<TypeEntry>& typeTable()
{
    static const std::vector<TypeEntry> table = {
        {MB_OK, {{IDOK, "OK"}}, IDOK},
        {MB_OKCANCEL, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}}, 0},
        {MB_YESNOCANCEL, {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
        {MB_YESNO, {{IDYES, "Yes"}, {IDNO, "No"}}, 0},
        {MB_RETRYCANCEL, {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
    };
    return table;
}

// The mask drops the icon and other flags before comparing: MB_YESNO | MB_ICONQUESTION is 0x24,
// which leaves 0x04, MB_YESNO.
const TypeEntry& entryFor(UINT type)
{
    for (const TypeEntry& entry : typeTable()) {
        if (entry.type == (type & MB_TYPEMASK))
            return entry;
    }
    return typeTable().front();
}

// SP_CustomBase stands for no icon; buildContent tests for it and then adds no icon label.
QStyle::StandardPixmap iconFor(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QStyle::SP_MessageBoxCritical;
    case MB_ICONQUESTION:
        return QStyle::SP_MessageBoxQuestion;
    case MB_ICONEXCLAMATION:
        return QStyle::SP_MessageBoxWarning;
    case MB_ICONASTERISK:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_CustomBase;
    }
}

// Runs one box from construction to answer. The constructor builds the frame and starts filtering
// the application's events, exec() blocks in a nested event loop, and buttons, keys and the close
// button all meet in finish(), which stores the result and ends that loop.
class MessageBoxWindow : public QObject
{
public:
    MessageBoxWindow(QWidget* owner, const QString& text, const QString& caption, UINT type)
        : m_entry(entryFor(type)), m_frame(new wce::Frame(false, owner)), m_text(text)
    {
        m_frame->setObjectName(QStringLiteral("wceMessageBox"));
        m_frame->setCaption(caption);
        // With an owner only its window chain is blocked; without one the whole application is.
        m_frame->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        m_frame->onCloseRequested = [this] { finish(m_entry.escapeResult); };
        buildContent(text, type);
        // Keys go to whichever child has the focus, so the filter sits on the application and not
        // on the frame. QObject's destructor takes it off again.
        qApp->installEventFilter(this);
    }

    // The frame may be a child of the owner, which would otherwise keep it alive long after the
    // box has ended.
    ~MessageBoxWindow() override { delete m_frame; }

    int exec()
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The application's filter also sees objects that are not widgets, so the type is checked
        // before the cast. Keys for other windows pass through untouched.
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
            // A result of 0 leaves the box open, but the key is still consumed.
            finish(m_entry.escapeResult);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter presses the focused button if it is one of this box's, else the first one.
            // Going through click() gives the same path as the mouse.
            auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            (focused && m_buttons.contains(focused) ? focused : m_buttons.front())->click();
            return true;
        }
        return false;
    }

private:
    void buildContent(const QString& text, UINT type)
    {
        auto* layout = new QVBoxLayout(m_frame->client());
        auto* message = new QHBoxLayout;
        const QStyle::StandardPixmap icon = iconFor(type);
        if (icon != QStyle::SP_CustomBase) {
            auto* iconLabel = new QLabel;
            iconLabel->setObjectName(QStringLiteral("icon"));
            iconLabel->setPixmap(m_frame->style()->standardIcon(icon).pixmap(32, 32));
            message->addWidget(iconLabel, 0, Qt::AlignTop);
        }
        auto* textLabel = new QLabel(text);
        textLabel->setObjectName(QStringLiteral("text"));
        textLabel->setTextFormat(Qt::PlainText);
        // Up to 60 characters keep their own line breaks only; from 61 on the label may wrap.
        textLabel->setWordWrap(text.size() > 60);
        message->addWidget(textLabel, 1);
        layout->addLayout(message);
        layout->addLayout(buildButtons());
    }

    QHBoxLayout* buildButtons()
    {
        auto* row = new QHBoxLayout;
        row->addStretch();
        for (const ButtonKind& kind : m_entry.buttons) {
            auto* button = new QPushButton(QString::fromLatin1(kind.text));
            button->setAutoDefault(false);
            button->setMinimumWidth(72);
            // The box is the connection's context, so the connection ends with it; the id is
            // copied into the lambda.
            connect(button, &QPushButton::clicked, this, [this, id = kind.id] { finish(id); });
            m_buttons.push_back(button);
            row->addWidget(button);
        }
        row->addStretch();
        return row;
    }

    void placeInFront()
    {
        // The size has to be settled before the box can be centred by it. Fixing it also stops the
        // user from resizing the window.
        m_frame->adjustSize();
        m_frame->setFixedSize(m_frame->sizeHint());
        const QWidget* owner = m_frame->parentWidget();
        const QRect area =
            owner ? owner->frameGeometry() : QGuiApplication::primaryScreen()->geometry();
        QRect placed(QPoint(0, 0), m_frame->size());
        // For a 200x100 box over an owner at 0,0 of 400x300, the centre is 199,149 and the top
        // left becomes 100,100.
        placed.moveCenter(area.center());
        m_frame->move(placed.topLeft());
        m_frame->show();
        m_frame->raise();
        m_frame->activateWindow();
        m_buttons.front()->setFocus(Qt::OtherFocusReason);
    }

    // Ctrl+C copies the box as a desktop message box does, so the message can be pasted
    // into a report: caption, text and buttons between dashed rules.
    QString copiedText() const
    {
        const QString rule = QStringLiteral("---------------------------\n");
        QStringList buttons;
        for (const QPushButton* button : m_buttons)
            buttons.append(button->text());
        return rule + m_frame->caption() + u'\n' + rule + m_text + u'\n' + rule +
               buttons.join(QStringLiteral("   ")) + u'\n' + rule;
    }

    // 0 means there is no answer to give, as for Escape in a Yes/No box, so the loop goes on.
    void finish(int result)
    {
        if (result == 0)
            return;
        m_result = result;
        m_loop.quit();
    }

    // Refers into the static table, which outlives the box.
    const TypeEntry& m_entry;
    wce::Frame* m_frame;
    QString m_text;
    QList<QPushButton*> m_buttons;
    QEventLoop m_loop;
    // Stays 0 if the loop ends without an answer.
    int m_result = 0;
};

} // namespace

// The owner may be a control: the box attaches to the top-level window around it. A null text
// shows as empty, a null caption as "Error".
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    wce::Window* ownerWindow = wce::Window::fromHandle(owner);
    QWidget* ownerFrame = ownerWindow ? ownerWindow->widget()->window() : nullptr;
    MessageBoxWindow box(ownerFrame, text ? QString::fromUtf16(text) : QString(),
                         caption ? QString::fromUtf16(caption) : QStringLiteral("Error"), type);
    return box.exec();
}
