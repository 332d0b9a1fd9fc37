// Why the window core refused a call. Its functions fail as their Win32 forms do, with a
// null handle, FALSE, 0 or -1; each refusal also gives a reason, kept here for the last call
// that refused and written to standard error as "wce: Function: reason" when the environment
// has WCE_DEBUG=1.
#ifndef WCE_DIAGNOSTICS_H
#define WCE_DIAGNOSTICS_H

// "Function: reason" of the last refusal; empty before the first.
const char* WceLastRefusal();

#endif
