// What a screen reader is told: the dialog's and the message box's roles, each field named by
// its label, the caption's buttons by what they do, the read-only field as read-only; and the
// read-only field drawn on the dialog's face colour.
#include "AiReadDlg.h"
#include "dialog_test.h"
#include "pacsdk_stand_in.h"
#include "scripted_user.h"

#include <wce/qt_bridge.h>

#include <QAccessible>
#include <QImage>
#include <QPalette>
#include <QWidget>

namespace
{

using namespace harness;
namespace objectName = wce::objectName;

class ScreenReader : public DialogTest
{
};

QAccessibleInterface* accessible(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

QString nameOf(QWidget* widget)
{
    return accessible(widget)->text(QAccessible::Name);
}

// The texts of the controls that a screen reader gives as the widget's labels.
QStringList labelsOf(QWidget* widget)
{
    QStringList labels;
    for (const auto& [label, relation] : accessible(widget)->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    return labels;
}

TEST_F(ScreenReader, HearsRolesNamesAndTheReadOnlyField)
{
    struct Field {
        const char* label;
        int id;
        bool readOnly;
    };
    const Field fields[] = {
        {"Slot", IDC_SLOT, false},
        {"Total Channels", IDC_TOTAL_CHANNELS, false},
        {"Channel which is readed", IDC_CHANNEL, false},
        {"AI Value(float)", IDC_AI_VALUE, true},
    };
    CAiReadDlg dlg;
    runModal(dlg, {step("listen", [&] {
                 QAccessibleInterface* dialog = accessible(WceWidgetFromHandle(dlg.m_hWnd));
                 EXPECT_EQ(dialog->role(), QAccessible::Dialog);
                 EXPECT_EQ(dialog->text(QAccessible::Name), "morvane");
                 for (const Field& field : fields) {
                     SCOPED_TRACE(field.label);
                     QWidget* widget = controlWidget(dlg.m_hWnd, field.id);
                     EXPECT_EQ(labelsOf(widget), QStringList{field.label});
                     EXPECT_EQ(bool(accessible(widget)->state().readOnly), field.readOnly);
                 }
                 // A combo box's name is its value on this platform; its label comes
                 // through the relation above.
                 for (const int id : {IDC_TOTAL_CHANNELS, IDC_CHANNEL, IDC_AI_VALUE})
                     EXPECT_EQ(nameOf(controlWidget(dlg.m_hWnd, id)),
                               labelsOf(controlWidget(dlg.m_hWnd, id))[0]);
                 EXPECT_EQ(nameOf(captionButton(dlg.m_hWnd, objectName::captionOk)), "OK");
                 EXPECT_EQ(nameOf(captionButton(dlg.m_hWnd, objectName::captionClose)), "Close");
                 press(Qt::Key_Escape);
             })});
}

TEST_F(ScreenReader, HearsTheMessageBoxAsAnAlertWithItsText)
{
    pacsdkScript().readSucceeds = false;
    QAccessible::Role role = QAccessible::NoRole;
    QString description;
    CAiReadDlg dlg;
    runModal(dlg, {step("read", [&] { click(controlWidget(dlg.m_hWnd, IDC_READ_AI)); }),
                   onMessageBox("listen",
                                [&](QWidget* box) {
                                    role = accessible(box)->role();
                                    description = accessible(box)->text(QAccessible::Description);
                                    dismissWithOk(box);
                                }),
                   step("close", [] { press(Qt::Key_Escape); })});
    EXPECT_EQ(role, QAccessible::AlertMessage);
    EXPECT_EQ(description, "No module or module is wrong or something wrong");
}

// The empty read-only field shows the dialog's face where the typeable ones show the
// window colour.
TEST_F(ScreenReader, SeesTheReadOnlyFieldOnTheDialogsFace)
{
    CAiReadDlg dlg;
    runModal(
        dlg, {step("look", [&] {
            const QColor face = WceWidgetFromHandle(dlg.m_hWnd)->palette().color(QPalette::Window);
            const auto insideOf = [&](int id) {
                QWidget* field = controlWidget(dlg.m_hWnd, id);
                SetWindowTextW(GetDlgItem(dlg.m_hWnd, id), u"");
                return field->grab().toImage().pixelColor(field->width() - 4, field->height() / 2);
            };
            EXPECT_EQ(insideOf(IDC_AI_VALUE), face);
            EXPECT_NE(insideOf(IDC_CHANNEL), face);
            press(Qt::Key_Escape);
        })});
}

} // namespace
