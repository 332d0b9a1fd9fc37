/*
 * Splits a message box's flag word by mask into a button set and an icon. The button sets sit in a
 * table built on first use and kept for the process, so references handed out stay valid.
 */
#include "message_box_type.h"

namespace wce
{

namespace
{

const std::vector<MessageBoxType>& typeTable()
{
    static const std::vector<MessageBoxType> table = {
        {MB_OK, {{IDOK, "OK"}}, IDOK},
        {MB_OKCANCEL, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}}, 0},
        {MB_YESNOCANCEL, {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
        {MB_YESNO, {{IDYES, "Yes"}, {IDNO, "No"}}, 0},
        {MB_RETRYCANCEL, {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
    };
    return table;
}

} // namespace

// MB_ICONHAND | MB_OKCANCEL is 0x11; the mask leaves 0x01, the OK and Cancel entry.
const MessageBoxType& messageBoxTypeFor(UINT type)
{
    for (const MessageBoxType& entry : typeTable()) {
        if (entry.type == (type & MB_TYPEMASK))
            return entry;
    }
    // Relies on MB_OK being the table's first entry.
    return typeTable().front();
}

QStyle::StandardPixmap messageBoxIconFor(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QStyle::SP_MessageBoxCritical;
    case MB_ICONQUESTION:
        return QStyle::SP_MessageBoxQuestion;
    case MB_ICONEXCLAMATION:
        return QStyle::SP_MessageBoxWarning;
    case MB_ICONASTERISK:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_CustomBase;
    }
}

} // namespace wce
