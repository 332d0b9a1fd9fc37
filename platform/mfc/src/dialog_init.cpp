// Running a dialog-initialisation block: entries of control ID, message,
// data length and data, sent to the dialog's controls in file order.
#include <afxwin.h>
#include <wce/byte_reader.h>

#include <cstring>
#include <memory>
#include <new>

namespace
{

struct MessageTranslation {
    WORD stored;
    UINT sent;
};

// The block keeps the 16-bit codes of the add-string messages.
const MessageTranslation translations[] = {
    {0x0403, CB_ADDSTRING},
    {0x0401, LB_ADDSTRING},
    {CB_ADDSTRING, CB_ADDSTRING},
    {LB_ADDSTRING, LB_ADDSTRING},
};

UINT translatedMessage(WORD stored)
{
    for (const MessageTranslation& translation : translations) {
        if (translation.stored == stored)
            return translation.sent;
    }
    return 0;
}

// The copy the control reads: the entry's bytes, always followed by a
// terminating zero so that a block without one cannot be read past. An odd
// length leaves the last text unit half filled, so one byte more keeps a whole
// zero unit after it.
LRESULT sendEntry(HWND dialog, WORD controlId, UINT message, const BYTE* data, DWORD length)
{
    std::unique_ptr<BYTE[]> copy(new (std::nothrow) BYTE[size_t{length} + sizeof(WCHAR) + 1]());
    if (!copy)
        return 0;
    std::memcpy(copy.get(), data, length);
    return SendMessageW(GetDlgItem(dialog, controlId), message, 0,
                        reinterpret_cast<LPARAM>(copy.get()));
}

} // namespace

BOOL CWnd::ExecuteDlgInit(LPCTSTR lpszResourceName)
{
    const HINSTANCE resources = AfxGetResourceHandle();
    const HRSRC found = FindResourceW(resources, lpszResourceName, RT_DLGINIT);
    if (!found)
        return TRUE;
    const HGLOBAL loaded = LoadResource(resources, found);
    void* block = LockResource(loaded);
    if (!block)
        return FALSE;
    return ExecuteDlgInit(block, SizeofResource(resources, found));
}

BOOL CWnd::ExecuteDlgInit(LPVOID lpResource, DWORD dwSize)
{
    wce::ByteReader block(static_cast<const BYTE*>(lpResource), dwSize);
    while (block.remaining() >= sizeof(WORD) && block.peek<WORD>() != 0) {
        const auto controlId = block.read<WORD>();
        const UINT message = translatedMessage(block.read<WORD>());
        const auto length = block.read<DWORD>();
        const BYTE* data = block.here();
        // An entry whose header or data runs past the block fails it.
        block.skip(length);
        if (!block.ok())
            return FALSE;
        if (message && sendEntry(m_hWnd, controlId, message, data, length) == -1)
            return FALSE;
    }
    return TRUE;
}
