// Finding a command's handler in the message maps, the class's own first.
#include <afxwin.h>

// The root of each chain: its null base function ends the search, and its table holds only the end
// entry.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY noEntries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP messageMap = {nullptr, &noEntries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

namespace
{

// Goes from the given table towards the root and takes the first match, so a class's entry hides
// its base's entry for the same ID and code.
const AFX_MSGMAP_ENTRY* findCommandEntry(const AFX_MSGMAP* map, UINT nID, UINT nCode)
{
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
            if (entry->nMessage == WM_COMMAND && entry->nCode == nCode && entry->nID <= nID &&
                nID <= entry->nLastID)
                return entry;
        }
    }
    return nullptr;
}

} // namespace

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode)
{
    // GetMessageMap is virtual, so the search starts at the object's own class even though this
    // code belongs to the base.
    const AFX_MSGMAP_ENTRY* entry =
        findCommandEntry(GetMessageMap(), nID, static_cast<UINT>(nCode));
    if (!entry)
        return FALSE;
    (this->*entry->pfn)();
    return TRUE;
}
