/*
 * Turns the bytes of a dialog template into a DialogTemplate, reading the header, the optional
 * font and then the items in order. A field that does not fit makes the reader give zeros from
 * there on, so one check at the end decides whether the whole result is returned or none of it.
 */
#include "dialog_template.h"

#include "resource_id.h"

namespace wce
{

namespace
{

QString toQString(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

DialogItem readItem(ByteReader& reader)
{
    // Items start on a multiple of four from the start of the template: after one that ends at
    // offset 50, two bytes are skipped.
    reader.alignTo4();
    DialogItem item;
    const auto header = reader.read<DLGITEMTEMPLATE>();
    item.style = header.style;
    item.exStyle = header.dwExtendedStyle;
    item.x = header.x;
    item.y = header.y;
    item.cx = header.cx;
    item.cy = header.cy;
    // The id is taken as signed, so 0xFFFF becomes -1.
    item.id = static_cast<short>(header.id);
    const ResourceId windowClass = readResourceId(reader);
    item.classAtom = windowClass.number;
    item.className = toQString(windowClass.name);
    // A text given as a number leaves the item's text empty.
    item.text = toQString(readResourceId(reader).name);
    reader.skip(reader.read<WORD>());
    return item;
}

} // namespace

std::optional<DialogTemplate> parseDialogTemplate(const BYTE* data, size_t size)
{
    if (!data)
        return std::nullopt;
    ByteReader reader(data, size);
    DialogTemplate result;
    const auto header = reader.read<DLGTEMPLATE>();
    result.style = header.style;
    result.exStyle = header.dwExtendedStyle;
    result.x = header.x;
    result.y = header.y;
    result.cx = header.cx;
    result.cy = header.cy;
    readResourceId(reader); // menu
    readResourceId(reader); // window class
    result.caption = toQString(reader.readString());
    // The font fields are present only with this style; reading them without it would consume the
    // first item's bytes.
    if (result.style & DS_SETFONT) {
        result.pointSize = reader.read<WORD>();
        result.faceName = toQString(reader.readString());
    }
    // Stopping at the first failure keeps a large count in a damaged template from adding
    // thousands of empty items.
    for (WORD i = 0; i < header.cdit && reader.ok(); ++i)
        result.items.push_back(readItem(reader));
    if (!reader.ok())
        return std::nullopt;
    return result;
}

} // namespace wce
