// A dialog's fields are named by their labels, as the controller's platform names a control
// for a screen reader by the static text before it: here, the static text before the field
// on its row, which the template may list anywhere.
#pragma once

#include <vector>

namespace wce
{

class Window;

// Gives every edit field and combo box among the controls the text of its label as its
// accessible name, and makes the field the label's buddy, the relation through which Qt
// reports a combo box's label.
void nameFieldsByTheirLabels(const std::vector<Window*>& controls);

} // namespace wce
