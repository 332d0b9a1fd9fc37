// Message maps: each class's table of the commands it handles, chained to
// its base class's table.
#ifndef MFC_AFXMSGMAP_H
#define MFC_AFXMSGMAP_H

#include <windows.h>

class CCmdTarget;
// Handlers of derived classes are stored as members of CCmdTarget, so a call through the pointer
// is valid only on an object of the class that listed the handler.
typedef void (CCmdTarget::*AFX_PMSG)();

// Tells what arguments a handler takes; AfxSig_end also marks the last entry of a table.
enum AfxSig : UINT_PTR {
    AfxSig_end = 0,
    AfxSigCmd_v = 1, // void handler(), no arguments
};

// One table row: a message and notification code, with the inclusive range nID to nLastID of
// control IDs that it answers to.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    UINT_PTR nSig;
    AFX_PMSG pfn;
};

// The base table is reached through a function, not a pointer to the table, so each table can be a
// static local that is ready whenever it is asked for. A null function ends the chain.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define CN_COMMAND 0

// Goes inside a class derived from CCmdTarget, whose virtual GetMessageMap it overrides. Members
// declared after it are protected until another access label.
#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

// Opens GetThisMessageMap and its entry array and leaves both unfinished, so only entry macros may
// follow until END_MESSAGE_MAP.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                              \
    {                                                                                              \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                \
    {                                                                                              \
        typedef baseClass TheBaseClass;                                                            \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

// Adds the end entry that stops a search, closes the array and links the table to the base
// class's. Without it the function begun above has no end.
#define END_MESSAGE_MAP()                                                                          \
    {                                                                                              \
        0, 0, 0, 0, AfxSig_end, nullptr                                                            \
    }                                                                                              \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]};   \
    return &messageMap;                                                                            \
    }

// Both ends of the range are the same ID. The static_cast makes a handler with arguments or a
// result a compile error.
#define ON_COMMAND(id, memberFxn)                                                                  \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_v, static_cast<AFX_PMSG>(memberFxn)},

// As ON_COMMAND, but for a control's notification code; the cast to WORD keeps the low 16 bits of
// the code and ID.
#define ON_CONTROL(code, id, memberFxn)                                                            \
    {WM_COMMAND, (WORD)(code), (WORD)(id),                                                         \
     (WORD)(id), AfxSigCmd_v,  static_cast<AFX_PMSG>(memberFxn)},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)

#endif
