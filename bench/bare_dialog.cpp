// The yardstick for start-up and memory: a plain Qt dialog with morvane's ten widgets at
// their places, texts and items, and nothing else.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// The template's dialog units at the pixel size of its 8-point font.
QRect place(int x, int y, int cx, int cy)
{
    return QRect(x * 3 / 2, y * 13 / 8, cx * 3 / 2, cy * 13 / 8);
}

template <typename Widget> Widget* put(QDialog& dialog, const QString& text, QRect where)
{
    auto* widget = new Widget(text, &dialog);
    widget->setGeometry(where);
    return widget;
}

QLineEdit* field(QDialog& dialog, const QString& text, QRect where)
{
    auto* edit = new QLineEdit(text, &dialog);
    edit->setGeometry(where);
    return edit;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("morvane"));
    dialog.setFixedSize(place(0, 0, 182, 145).size());
    put<QLabel>(dialog, QStringLiteral("Slot"), place(16, 20, 20, 11));
    put<QLabel>(dialog, QStringLiteral("Total Channels"), place(15, 39, 53, 10));
    put<QLabel>(dialog, QStringLiteral("AI Value(float)"), place(15, 83, 53, 11));
    put<QLabel>(dialog, QStringLiteral("Channel which is readed"), place(15, 60, 83, 11));
    auto* slotList = new QComboBox(&dialog);
    slotList->setEditable(true);
    slotList->setGeometry(place(113, 18, 48, 12));
    for (int slot = 0; slot < 8; ++slot)
        slotList->addItem(QString::number(slot));
    field(dialog, QStringLiteral("8"), place(113, 36, 47, 15));
    field(dialog, QStringLiteral("0"), place(113, 58, 48, 15));
    field(dialog, QStringLiteral("0.0"), place(113, 80, 48, 15))->setReadOnly(true);
    put<QPushButton>(dialog, QStringLiteral("Read AI"), place(7, 105, 80, 17));
    put<QPushButton>(dialog, QStringLiteral("Read AI All"), place(95, 121, 80, 17));
    dialog.show();
    return application.exec();
}
