// Small panels: on every screen the dialog and its message box are whole on the screen, no
// text is cut and no control stands over another, because the system font takes the largest
// size at which the dialog fits. CTest runs this file on the controller's panels and on
// desktop screens.
#include "AiReadDlg.h"
#include "dialog_test.h"
#include "pacsdk_stand_in.h"
#include "scripted_user.h"

#include <wce/qt_bridge.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

namespace
{

using namespace harness;

class Panels : public DialogTest
{
};

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

int textWidth(const QWidget* widget, const QString& text)
{
    return QFontMetrics(widget->font()).horizontalAdvance(text);
}

// The room a control leaves for its text, as its style draws it.
int textRoom(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        return button->style()
            ->subElementRect(QStyle::SE_PushButtonContents, &option, button)
            .width();
    }
    if (qobject_cast<const QLineEdit*>(widget)) {
        const int frame = widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        constexpr int lineEditMargin = 2;
        return widget->width() - 2 * (frame + lineEditMargin);
    }
    return widget->contentsRect().width();
}

QString shownText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QPushButton*>(widget))
        return button->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->text();
    return {};
}

void expectWholeOnTheScreen(const QWidget* window)
{
    EXPECT_TRUE(screenArea().contains(window->frameGeometry()))
        << "window " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
        << window->width() << "x" << window->height() << " on a screen of " << screenArea().width()
        << "x" << screenArea().height();
}

void expectNoTextCut(const QWidget* window)
{
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        const QString text = shownText(widget);
        const auto* label = qobject_cast<const QLabel*>(widget);
        if (text.isEmpty() || !widget->isVisible())
            continue;
        SCOPED_TRACE(text.toStdString());
        if (label && label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            continue;
        }
        EXPECT_LE(textWidth(widget, text), textRoom(widget));
        EXPECT_LE(QFontMetrics(widget->font()).height(), widget->height());
    }
}

// The controls of a dialog, each where its template puts it; a closed combo box stands in
// its own place as the fields do, clear of the field below it.
void expectNoControlsOverlap(const QWidget* dialogClient)
{
    std::vector<const QWidget*> controls;
    for (const QObject* child : dialogClient->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget && widget->isVisible())
            controls.push_back(widget);
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->metaObject()->className() << " at " << controls[i]->y() << " ("
                << controls[i]->height() << " high) and " << controls[j]->metaObject()->className()
                << " at " << controls[j]->y();
        }
    }
}

// The system font's size on each screen CTest runs this file on: the largest, in half points
// from the normal 8 down to 6, at which the dialog fits.
qreal fittedPointSize()
{
    const std::pair<const char*, qreal> sizes[] = {
        {"240x320", 6}, {"320x240", 7.5}, {"640x480", 8}, {"1024x768", 8}};
    const QByteArray screen = qgetenv("MORVANE_TEST_SCREEN");
    for (const auto& [name, size] : sizes) {
        if (screen == name)
            return size;
    }
    return 0;
}

TEST_F(Panels, DialogAndMessageBoxAreWholeOnTheScreen)
{
    pacsdkScript().readSucceeds = false;
    CAiReadDlg dlg;
    runModal(dlg,
             {step("look at the dialog",
                   [&] {
                       QWidget* frame = WceWidgetFromHandle(dlg.m_hWnd);
                       expectWholeOnTheScreen(frame);
                       expectNoTextCut(frame);
                       const qreal size = QApplication::font().pointSizeF();
                       EXPECT_LE(size, 8);
                       EXPECT_GE(size, 6);
                       if (fittedPointSize() > 0) {
                           EXPECT_EQ(size, fittedPointSize());
                       }
                       expectNoControlsOverlap(controlWidget(dlg.m_hWnd, IDC_SLOT)->parentWidget());
                       click(controlWidget(dlg.m_hWnd, IDC_READ_AI));
                   }),
              onMessageBox("look at the message box",
                           [&](QWidget* box) {
                               expectWholeOnTheScreen(box);
                               expectNoTextCut(box);
                               dismissWithOk(box);
                           }),
              step("close", [] { press(Qt::Key_Escape); })});
}

} // namespace
