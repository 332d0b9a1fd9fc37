// The window of a message box: its own top-level frame, in front of and modal
// to its owner, with the icon and the buttons its type asks for.
#pragma once

#include "message_box_type.h"

#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace wce
{

class Frame;

class MessageBoxWindow : public QObject
{
public:
    MessageBoxWindow(QWidget* owner, const QString& text, const QString& caption, UINT type);
    ~MessageBoxWindow() override;

    MessageBoxWindow(const MessageBoxWindow&) = delete;
    MessageBoxWindow& operator=(const MessageBoxWindow&) = delete;

    // Shows the box and runs until a button ends it; returns that button's result.
    int exec();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContent(const QString& text, UINT type);
    QHBoxLayout* buildButtons();
    void fitInto(const QRect& area);
    void placeInFront();
    QString copiedText() const;
    void finish(int result);

    const MessageBoxType& m_type;
    Frame* m_frame;
    QString m_text;
    QLabel* m_textLabel = nullptr;
    QList<QPushButton*> m_buttons;
    QEventLoop m_loop;
    int m_result = 0;
};

} // namespace wce
