#include "dialog_template.h"

#include <cstring>

namespace wce
{

namespace
{

// A cursor over the template's bytes that fails, rather than reads past the
// end, when a field does not fit.
class Reader
{
public:
    Reader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}

    bool ok() const { return m_ok; }

    template <typename T> T read()
    {
        T value{};
        if (!take(sizeof(T)))
            return value;
        std::memcpy(&value, m_data + m_offset - sizeof(T), sizeof(T));
        return value;
    }

    QString readString()
    {
        QString text;
        for (WORD c = read<WORD>(); m_ok && c != 0; c = read<WORD>())
            text.append(QChar(c));
        return text;
    }

    // A field that is absent, a 16-bit ordinal or a string.
    void readNameOrOrdinal(WORD* ordinal, QString* name)
    {
        const WORD first = peekWord();
        if (first == 0xFFFF) {
            read<WORD>();
            *ordinal = read<WORD>();
        } else {
            *ordinal = 0;
            *name = readString();
        }
    }

    void alignToDword() { take((4 - m_offset % 4) % 4); }
    void skip(size_t bytes) { take(bytes); }

private:
    WORD peekWord()
    {
        WORD value = 0;
        if (m_ok && m_size - m_offset >= sizeof(value))
            std::memcpy(&value, m_data + m_offset, sizeof(value));
        return value;
    }

    bool take(size_t bytes)
    {
        if (!m_ok || m_size - m_offset < bytes)
            return m_ok = false;
        m_offset += bytes;
        return true;
    }

    const BYTE* m_data;
    size_t m_size;
    size_t m_offset = 0;
    bool m_ok = true;
};

DialogItem readItem(Reader& reader)
{
    reader.alignToDword();
    DialogItem item;
    const auto header = reader.read<DLGITEMTEMPLATE>();
    item.style = header.style;
    item.exStyle = header.dwExtendedStyle;
    item.x = header.x;
    item.y = header.y;
    item.cx = header.cx;
    item.cy = header.cy;
    item.id = static_cast<short>(header.id);
    reader.readNameOrOrdinal(&item.classAtom, &item.className);
    WORD textOrdinal = 0;
    reader.readNameOrOrdinal(&textOrdinal, &item.text);
    reader.skip(reader.read<WORD>());
    return item;
}

} // namespace

std::optional<DialogTemplate> parseDialogTemplate(const BYTE* data, size_t size)
{
    if (!data)
        return std::nullopt;
    Reader reader(data, size);
    DialogTemplate result;
    const auto header = reader.read<DLGTEMPLATE>();
    result.style = header.style;
    result.exStyle = header.dwExtendedStyle;
    result.x = header.x;
    result.y = header.y;
    result.cx = header.cx;
    result.cy = header.cy;
    WORD ordinal = 0;
    QString ignored;
    reader.readNameOrOrdinal(&ordinal, &ignored); // menu
    reader.readNameOrOrdinal(&ordinal, &ignored); // window class
    result.caption = reader.readString();
    if (result.style & DS_SETFONT) {
        result.pointSize = reader.read<WORD>();
        result.faceName = reader.readString();
    }
    for (WORD i = 0; i < header.cdit && reader.ok(); ++i)
        result.items.push_back(readItem(reader));
    if (!reader.ok())
        return std::nullopt;
    return result;
}

} // namespace wce
