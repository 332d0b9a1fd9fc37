/*
 * Keeps text as UTF-16, widening ANSI input through the system code page and taking null as empty.
 * Whoever writes through the pointer from GetBufferSetLength calls ReleaseBuffer afterwards to set
 * the real length.
 */
#include <afxstr.h>

#include <vector>

namespace
{

std::u16string widened(LPCSTR text)
{
    if (!text)
        return {};
    // With -1 the count includes the terminating zero: "ab" gives 3.
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::vector<WCHAR> wide(static_cast<size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    return std::u16string(wide.data());
}

} // namespace

CString::CString(LPCWSTR text) : m_text(text ? text : u"") {}

CString::CString(LPCSTR text) : m_text(widened(text)) {}

CString& CString::operator=(LPCWSTR text)
{
    m_text = text ? text : u"";
    return *this;
}

CString& CString::operator=(LPCSTR text)
{
    m_text = widened(text);
    return *this;
}

LPWSTR CString::GetBufferSetLength(int length)
{
    m_text.resize(static_cast<size_t>(length > 0 ? length : 0));
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // A negative length measures up to the first zero: ten units holding "abc" and a zero shrink
    // to 3.
    m_text.resize(newLength >= 0 ? static_cast<size_t>(newLength) : wcslen(m_text.c_str()));
}

int CString::Compare(LPCWSTR text) const
{
    return m_text.compare(text ? text : u"");
}
