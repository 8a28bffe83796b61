// Basic Win32-style types, handles and constants shared by every platform header.
// Values are the published Windows ones, so code and data written for that platform keep their meaning.
#pragma once

#include <cstddef>
#include <cstdint>

// BOOL is a plain int, so any non-zero value tests true, not only TRUE.
typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int16_t SHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int INT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef WORD ATOM;
typedef char CHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
typedef DWORD COLORREF;
// HRESULT is signed, so a failure code compares below zero.
typedef int32_t HRESULT;  // 32 bits, as on Windows: failure codes stay negative

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Each handle is a pointer to its own incomplete struct. Different handle kinds therefore do not
// convert into one another without a cast, and none can be dereferenced.
#define DECLARE_ZEK_HANDLE(name) \
  struct name##__;               \
  typedef name##__* name
DECLARE_ZEK_HANDLE(HWND);
DECLARE_ZEK_HANDLE(HINSTANCE);
DECLARE_ZEK_HANDLE(HMENU);
DECLARE_ZEK_HANDLE(HACCEL);
DECLARE_ZEK_HANDLE(HICON);
DECLARE_ZEK_HANDLE(HCURSOR);
DECLARE_ZEK_HANDLE(HBRUSH);
DECLARE_ZEK_HANDLE(HDC);
DECLARE_ZEK_HANDLE(HRSRC);
DECLARE_ZEK_HANDLE(HGLOBAL);
#undef DECLARE_ZEK_HANDLE
// A module handle is the same type as an instance handle, so either can be passed where the other
// is expected.
typedef HINSTANCE HMODULE;
typedef void* HGDIOBJ;

// All bits are set here, which keeps this value apart from a null handle.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// For example, 0x00500040 gives a LOWORD of 0x0040 and a HIWORD of 0x0050. Neither macro
// sign-extends, so a negative coordinate needs a cast to SHORT.
#define LOWORD(l) ((WORD)(((uintptr_t)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((uintptr_t)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((uintptr_t)(w)) & 0xff))
// MAKELONG(0x40, 0x50) gives 0x00500040. Each half is masked to 16 bits first, so -1 as the low
// part becomes 0xFFFF.
#define MAKELONG(a, b) ((LONG)(((WORD)(((uintptr_t)(a)) & 0xffff)) | ((DWORD)((WORD)(((uintptr_t)(b)) & 0xffff))) << 16))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
// An integer resource id travels in the pointer's value, kept below 0x10000.
#define MAKEINTRESOURCEA(i) ((LPSTR)((uintptr_t)((WORD)(i))))
// This is true for any pointer whose bits above 16 are zero, including null.
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)
// Red is the low byte: RGB(1, 2, 3) is 0x030201.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

// Error codes returned by GetLastError.
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_NOT_ENOUGH_QUOTA 1816L
#define ERROR_IO_PENDING 997L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_INVALID_ACCEL_HANDLE 1403L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L

DWORD GetLastError();
void SetLastError(DWORD code);
