// The window core: the Win32 functions, types and messages that the framework
// and the program use. Text is UTF-16, as on the controller, so WCHAR is
// char16_t here rather than the C library's 32-bit wchar_t.
#ifndef WCE_WINDOWS_H
#define WCE_WINDOWS_H

#include <winres.h>

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
// Exactly 32 bits whatever the width of the platform's long, which the layout of the dialog
// templates below depends on.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;
typedef char16_t WCHAR;
typedef WCHAR TCHAR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef LPWSTR LPTSTR;
typedef LPCWSTR LPCTSTR;
typedef void* LPVOID;
// The pointer-sized integers let a message parameter or result carry a pointer whole on a 64-bit
// build.
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef void* HANDLE;

// Each handle points to its own struct type, left undefined here, so passing an HICON where an
// HWND is expected does not compile.
#define DECLARE_HANDLE(name)                                                                       \
    struct name##__;                                                                               \
    typedef struct name##__* name
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HRSRC);
DECLARE_HANDLE(HMENU);
typedef HINSTANCE HMODULE;
typedef void* HGLOBAL;

#define TRUE 1
#define FALSE 0
#define WINAPI
#define CALLBACK

// Pastes a u prefix, so _T("OK") becomes u"OK", which matches WCHAR. The argument must be the
// literal itself: a macro's name would be pasted before it is expanded.
#define _T(text) u##text
#define TEXT(text) u##text

#define LOWORD(value) ((WORD)(((UINT_PTR)(value)) & 0xFFFF))
#define HIWORD(value) ((WORD)((((UINT_PTR)(value)) >> 16) & 0xFFFF))
// Both halves are cut to 16 bits before they are joined, so a negative low half cannot spill into
// the high one: MAKELONG(-1, 2) is 0x0002FFFF.
#define MAKELONG(low, high) ((LONG)(((WORD)(low)) | (((DWORD)((WORD)(high))) << 16)))
// The DWORD cast stops sign extension: a high half of 0x8000 makes the LONG negative, and without
// the cast the upper half of a 64-bit WPARAM would fill with ones.
#define MAKEWPARAM(low, high) ((WPARAM)(DWORD)MAKELONG(low, high))
// The sublanguage sits above the ten bits of the primary language: MAKELANGID(9, 1) is 0x0409.
#define MAKELANGID(primary, sub) ((((WORD)(sub)) << 10) | (WORD)(primary))

// A name below 0x10000 is a number carried in a pointer, not text, so test this before reading
// through it.
#define IS_INTRESOURCE(name) ((((UINT_PTR)(name)) >> 16) == 0)
// Only the low 16 bits of the id survive: 0x10005 becomes 5.
#define MAKEINTRESOURCEW(id) ((LPWSTR)(UINT_PTR)((WORD)(id)))
#define MAKEINTRESOURCE MAKEINTRESOURCEW

#define RT_ICON MAKEINTRESOURCE(3)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_DLGINIT MAKEINTRESOURCE(240)

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;

struct POINT {
    LONG x;
    LONG y;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
typedef MSG* LPMSG;

#pragma pack(push, 2)
// Packing to 2 bytes makes the size 18, as in resource data. Natural alignment would pad it to 20,
// and a step past the header by sizeof would land two bytes late.
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
// Also 18 bytes when packed. In a template each item starts on a 4-byte boundary, so the padding
// between items has to be skipped separately.
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
typedef const DLGTEMPLATE* LPCDLGTEMPLATE;

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// Messages.
#define WM_NULL 0x0000
#define WM_DESTROY 0x0002
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_SETICON 0x0080
#define WM_NCDESTROY 0x0082
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111

// Zero is a valid index and a valid count, so failure is negative; compare the result as a signed
// value.
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CB_ADDSTRING 0x0143
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_RESETCONTENT 0x014B
#define CB_SETCURSEL 0x014E
#define LB_ADDSTRING 0x0180

// WM_COMMAND carries these codes in the high word of wParam and the control's id in the low word.
#define BN_CLICKED 0
#define CBN_SELCHANGE 1
#define CBN_EDITCHANGE 5
#define EN_CHANGE 0x0300

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Given as the wParam of WM_SETICON to choose which of the window's icons is set.
#define ICON_SMALL 0
#define ICON_BIG 1

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

#define GW_OWNER 4

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_ID (-12)
// The value is a pointer, so it needs the LongPtr functions: GetWindowLongW returns a 32-bit LONG,
// which would cut a 64-bit address.
#define GWLP_WNDPROC (-4)

// Each of the first three flags makes SetWindowPos ignore arguments: cx and cy, x and y, or
// insertAfter.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010

#define SW_SHOW 5

// Zero, so it is the absence of PM_REMOVE and cannot be tested with a bitwise and.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
// The button set is a number, not a group of flags: 3 is MB_YESNOCANCEL, not 1 and 2 combined.
// Mask first, then compare.
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
// The icon is masked and compared in the same way, since 0x30 contains the bits of both 0x10 and
// 0x20. MB_YESNO | MB_ICONWARNING is 0x34, which the two masks split into 4 and 0x30.
#define MB_ICONMASK 0x000000F0L
#define MB_SETFOREGROUND 0x00010000L

#define CP_ACP 0

// Modules and resources.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// Takes type before name, the reverse of FindResourceW. Both are LPCWSTR, so the compiler does not
// notice a swap.
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);

// Dialogs and windows.
void InitCommonControls();
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam);
// Modal, unlike CreateDialogIndirectParamW: it returns when the dialog ends, with the result given
// to EndDialog.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
HWND GetWindow(HWND window, UINT relation);
LONG GetWindowLongW(HWND window, int index);
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LRESULT CallWindowProcW(WNDPROC windowProc, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int GetWindowTextW(HWND window, LPWSTR buffer, int bufferMax);
// The length leaves out the terminating zero, while GetWindowTextW's bufferMax counts it, so a
// buffer for the whole text needs one unit more.
int GetWindowTextLengthW(HWND window);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
HWND GetFocus();
HWND GetActiveWindow();
int GetSystemMetrics(int index);
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// The thread's message queue: only the quit message is ever posted here.
void PostQuitMessage(int exitCode);
BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage);

// Text.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR narrow, int narrowLength, LPWSTR wide,
                        int wideSize);
// Overloads for char16_t text: the C library's functions of these names take wchar_t, a different
// type, and the argument's type picks between them.
size_t wcslen(const WCHAR* text);
size_t wcstombs(char* narrow, const WCHAR* wide, size_t narrowMax);

// The program's entry point, called by the platform's start-up.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPWSTR cmdLine, int cmdShow);

#endif
