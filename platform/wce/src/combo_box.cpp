/*
 * Answers the CB_ messages from a QComboBox and turns the user's typing and picking into CBN_
 * notifications to the parent. The selection that callers see is m_selection, not Qt's current
 * index, which onTextEdited leaves alone. Messages that change the list or the index do so with
 * the combo's signals blocked, and keep m_selection in step by hand.
 */
#include "combo_box.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace wce
{

ComboBox::ComboBox(DWORD style, DWORD exStyle, int id, Window* parent)
    : Control(style, exStyle, id, parent, new QComboBox(parent->client()))
{
    const bool editable = (style & CBS_TYPEMASK) != CBS_DROPDOWNLIST;
    combo()->setEditable(editable);
    // With Qt's default policy, Enter in the edit field would add the typed text to the list.
    combo()->setInsertPolicy(QComboBox::NoInsert);
    combo()->setMaxVisibleItems(8);
    if (editable) {
        // Qt's own completer would fill in the rest of an item while the user types.
        combo()->setCompleter(nullptr);
        QObject::connect(combo()->lineEdit(), &QLineEdit::textEdited,
                         [this](const QString& text) { onTextEdited(text); });
    }
    QObject::connect(combo(), &QComboBox::activated, [this](int index) { onActivated(index); });
}

QComboBox* ComboBox::combo() const
{
    return static_cast<QComboBox*>(widget());
}

// As a drop-down's selection field has it in Win32, from the font: a line of text with a
// two-pixel edge and a two-pixel margin above and below. Qt's own size keeps room for a
// 16-pixel icon that the box never shows, and stood over the field below it on small panels.
int ComboBox::closedHeight() const
{
    constexpr int edge = 2;
    constexpr int margin = 2;
    return QFontMetrics(combo()->font()).height() + 2 * (edge + margin);
}

LRESULT ComboBox::defaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_ADDSTRING:
        return addString(QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam)));
    case CB_GETCOUNT:
        return combo()->count();
    case CB_GETCURSEL:
        return m_selection;
    case CB_SETCURSEL:
        return setCurSel(static_cast<int>(wParam));
    case CB_GETLBTEXTLEN:
        return itemText(static_cast<int>(wParam), 0);
    case CB_GETLBTEXT:
        return itemText(static_cast<int>(wParam), lParam);
    case CB_RESETCONTENT:
        resetContent();
        return 0;
    default:
        return Control::defaultProc(message, wParam, lParam);
    }
}

// An item goes after those equal to it: with "Bus" and "car" in a sorted list, "BUS" gets position
// 1. Without CBS_SORT it goes to the end.
int ComboBox::sortedPosition(const QString& item) const
{
    if (!(style() & CBS_SORT))
        return combo()->count();
    int position = 0;
    while (position < combo()->count() &&
           QString::compare(combo()->itemText(position), item, Qt::CaseInsensitive) <= 0)
        ++position;
    return position;
}

LRESULT ComboBox::addString(const QString& item)
{
    const int position = sortedPosition(item);
    // Setting Qt's index can replace the text of the edit field, so what the field showed is kept
    // here and put back at the end.
    const QString shown = text();
    {
        const QSignalBlocker blocker(combo());
        combo()->insertItem(position, item);
        // Qt selects the first item put into an empty list; a list control does not.
        combo()->setCurrentIndex(m_selection >= position ? m_selection + 1 : m_selection);
    }
    // An item put at or before the selected one pushes it down: with 2 selected, an insertion at 1
    // makes it 3. No selection is -1, below every position, and stays so.
    if (m_selection >= position)
        ++m_selection;
    setText(shown);
    return position;
}

LRESULT ComboBox::setCurSel(int index)
{
    const bool valid = index >= 0 && index < combo()->count();
    m_selection = valid ? index : CB_ERR;
    const QSignalBlocker blocker(combo());
    combo()->setCurrentIndex(m_selection);
    if (!valid)
        setText(QString());
    return valid ? index : CB_ERR;
}

// Returns the length without the terminating zero. The buffer's size is not known here, so the
// caller must have room for one unit more: "Bus" returns 3 and writes 4.
LRESULT ComboBox::itemText(int index, LPARAM buffer) const
{
    if (index < 0 || index >= combo()->count())
        return CB_ERR;
    const QString item = combo()->itemText(index);
    if (!buffer)
        return item.size();
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    std::copy_n(item.utf16(), item.size(), out);
    out[item.size()] = 0;
    return item.size();
}

void ComboBox::resetContent()
{
    const QSignalBlocker blocker(combo());
    combo()->clear();
    m_selection = CB_ERR;
}

void ComboBox::onTextEdited(const QString& text)
{
    // The search ignores case and gives -1, which is CB_ERR, when no item equals the whole text.
    // It comes before the notification, so that a parent asking for CB_GETCURSEL in its handler
    // gets the new selection.
    m_selection = combo()->findText(text, Qt::MatchFixedString);
    notifyParent(CBN_EDITCHANGE);
}

void ComboBox::onActivated(int index)
{
    m_selection = index;
    notifyParent(CBN_SELCHANGE);
}

QString ComboBox::text() const
{
    return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
}

void ComboBox::setText(const QString& text)
{
    if (combo()->isEditable())
        combo()->lineEdit()->setText(text);
}

} // namespace wce
