/*
 * Throws each framework exception by value, as a temporary object, not a pointer.
 */
#include <afxexcept.h>

void AfxThrowMemoryException()
{
    throw CMemoryException();
}

void AfxThrowNotSupportedException()
{
    throw CNotSupportedException();
}

void AfxThrowUserException()
{
    throw CUserException();
}
