#pragma once

#include "control.h"

class QComboBox;

namespace wce
{

// A combo box with its list. The selection index is kept here, as the list
// control keeps it: picking an item selects it, typing selects the item
// whose text equals what was typed (ignoring case), or none.
class ComboBox : public Control
{
public:
    ComboBox(DWORD style, DWORD exStyle, int id, Window* parent);

    // The height of the closed box, which its template's rectangle does not give: that also
    // holds the dropped-down list.
    int closedHeight() const;

    LRESULT defaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QString text() const override;
    void setText(const QString& text) override;

private:
    QComboBox* combo() const;
    int sortedPosition(const QString& item) const;
    LRESULT addString(const QString& item);
    LRESULT setCurSel(int index);
    LRESULT itemText(int index, LPARAM buffer) const;
    void resetContent();
    void onTextEdited(const QString& text);
    void onActivated(int index);

    int m_selection = CB_ERR;
};

} // namespace wce
