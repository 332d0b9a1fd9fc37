// Reading the classic DLGTEMPLATE form, with every field checked against the
// size of the resource it came from.
#pragma once

#include <windows.h>

#include <QString>
#include <optional>
#include <vector>

namespace wce
{

struct DialogItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;
    WORD classAtom = 0; // 0 when the class is given by name
    QString className;
    QString text;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    QString caption;
    WORD pointSize = 0;
    QString faceName;
    std::vector<DialogItem> items;
};

std::optional<DialogTemplate> parseDialogTemplate(const BYTE* data, size_t size);

} // namespace wce
