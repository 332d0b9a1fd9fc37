// A user for the built program as shipped, loaded into it with LD_PRELOAD: once the dialog
// is up it clicks "Read AI" and "Read AI All", then presses Escape.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>

namespace
{

QPushButton* buttonNamed(const QString& text)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
        }
    }
    return nullptr;
}

template <typename Action> void startOnce(int delayMs, Action action)
{
    auto* timer = new QTimer(qApp);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, action);
    timer->start(delayMs);
}

void workTheDialog()
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll] {
        QPushButton* readAi = buttonNamed(QStringLiteral("Read AI"));
        if (!readAi)
            return;
        poll->stop();
        QTest::mouseClick(readAi, Qt::LeftButton);
        QTest::mouseClick(buttonNamed(QStringLiteral("Read AI All")), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    poll->start(20);
    // A program that never shows its dialog, or never ends, still ends the test.
    startOnce(30000, [] { std::_Exit(124); });
}

// Qt calls this while the application object is being made, before any event loop runs.
void queueTheUser()
{
    startOnce(0, workTheDialog);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(queueTheUser)
