// What the user is told when the I/O library reports a failed read.
#pragma once

#include <afxwin.h>

inline const TCHAR READ_FAILURE_MESSAGE[] = _T("No module or module is wrong or something wrong");
