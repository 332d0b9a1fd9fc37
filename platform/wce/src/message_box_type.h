// What the type flags of MessageBoxW ask for: the buttons with their results, what
// Escape and the close button give, and the icon.
#pragma once

#include <windows.h>

#include <QStyle>
#include <vector>

namespace wce
{

struct MessageBoxButton {
    int id;
    const char* text;
};

struct MessageBoxType {
    UINT type;
    std::vector<MessageBoxButton> buttons;
    int escapeResult; // 0 when Escape and the close button do nothing
};

// The entry for the button flags of type; MB_OK's for flags no entry has.
const MessageBoxType& messageBoxTypeFor(UINT type);

// SP_CustomBase when the icon flags of type ask for no icon.
QStyle::StandardPixmap messageBoxIconFor(UINT type);

} // namespace wce
