// CString: wide text, as the controller's framework keeps it.
#ifndef MFC_AFXSTR_H
#define MFC_AFXSTR_H

#include <windows.h>

#include <string>

class CString
{
public:
    CString() = default;
    CString(LPCWSTR text);
    // 8-bit text is read in the ANSI code page.
    CString(LPCSTR text);

    CString& operator=(LPCWSTR text);
    CString& operator=(LPCSTR text);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    operator LPCWSTR() const { return m_text.c_str(); }

    // Direct access for filling the string in place; ReleaseBuffer ends it.
    LPWSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    int Compare(LPCWSTR text) const;
    friend bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }

private:
    std::u16string m_text;
};

#endif
