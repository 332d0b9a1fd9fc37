// The exceptions the framework raises inside data exchange, each with the
// text that UpdateData shows for it.
#ifndef MFC_AFXEXCEPT_H
#define MFC_AFXEXCEPT_H

#include <windows.h>

class CException
{
public:
    virtual ~CException() = default;
    // The text to show; empty when the exception has none of its own.
    virtual LPCWSTR GetErrorMessage() const { return u""; }
};

class CMemoryException : public CException
{
public:
    LPCWSTR GetErrorMessage() const override { return u"Out of memory."; }
};

class CNotSupportedException : public CException
{
public:
    LPCWSTR GetErrorMessage() const override { return u"An unsupported operation was attempted."; }
};

// Raised by validations after they have told the user themselves.
class CUserException : public CException
{
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();

#endif
