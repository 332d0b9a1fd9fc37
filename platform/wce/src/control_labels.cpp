/*
 * Pairs each edit field and combo box with a static text by position alone, comparing the geometry
 * of their widgets. The controls must therefore have their final places, in the same parent,
 * before this runs.
 */
#include "control_labels.h"

#include "combo_box.h"
#include "edit.h"
#include "static_text.h"

#include <QLabel>

namespace wce
{

namespace
{

bool isField(Window* control)
{
    return dynamic_cast<Edit*>(control) || dynamic_cast<ComboBox*>(control);
}

bool onTheSameRow(const QRect& label, const QRect& field)
{
    // Sharing one pixel row is enough: a label on rows 10 to 17 matches a field on rows 8 to 19,
    // but not one that starts at 18.
    return label.top() <= field.bottom() && field.top() <= label.bottom();
}

// The static text that ends nearest to the field's left on the field's row.
QLabel* labelOf(const QWidget* field, const std::vector<Window*>& controls)
{
    QLabel* found = nullptr;
    for (Window* control : controls) {
        auto* label = dynamic_cast<QLabel*>(control->widget());
        if (!dynamic_cast<StaticText*>(control) || !label)
            continue;
        const QRect place = label->geometry();
        if (place.right() >= field->x() || !onTheSameRow(place, field->geometry()))
            continue;
        // Of two labels that end in the same column, the first in the list stays.
        if (!found || place.right() > found->geometry().right())
            found = label;
    }
    return found;
}

} // namespace

void nameFieldsByTheirLabels(const std::vector<Window*>& controls)
{
    for (Window* control : controls) {
        if (!isField(control))
            continue;
        QWidget* field = control->widget();
        if (QLabel* label = labelOf(field, controls)) {
            field->setAccessibleName(label->text());
            // A label has one buddy: when two fields find the same label, both get its name but
            // the later one becomes the buddy.
            label->setBuddy(field);
        }
    }
}

} // namespace wce
