/* The framework's resource definitions, readable by the resource compiler as
 * well as by C++ code.
 */
#ifndef MFC_AFXRES_H
#define MFC_AFXRES_H

#include <winres.h>

/* Labels never need an ID of their own; -1 is stored as 65535 in templates. */
#define IDC_STATIC (-1)

#endif
