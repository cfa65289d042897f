// The COM-style plug-in interface conventions: IUnknown, HRESULT and interface ids passed as
// UUID bytes.
#pragma once

#include <CoreFoundation/CFPlugIn.h>

// Declares the COM-style status type and the interface-table layout used by plug-ins. Results are
// tested by sign alone, and each table built with IUNKNOWN_C_GUTS begins with the same reserved
// pointer and three IUnknown slots.
typedef SInt32 HRESULT;
typedef UInt32 ULONG;
typedef void* LPVOID;
typedef CFUUIDBytes REFIID;

// Only the sign matters. S_OK (0) and S_FALSE (1) both count as success, while each E_ code below
// has its high bit set and so turns negative once cast to the 32-bit HRESULT, as E_NOINTERFACE
// does.
#define SUCCEEDED(Status) ((HRESULT)(Status) >= 0)
#define FAILED(Status) ((HRESULT)(Status) < 0)

#define S_OK ((HRESULT)0x00000000L)
#define S_FALSE ((HRESULT)0x00000001L)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define E_NOTIMPL ((HRESULT)0x80000001L)
#define E_OUTOFMEMORY ((HRESULT)0x80000002L)
#define E_INVALIDARG ((HRESULT)0x80000003L)
#define E_NOINTERFACE ((HRESULT)0x80000004L)
#define E_POINTER ((HRESULT)0x80000005L)
#define E_HANDLE ((HRESULT)0x80000006L)
#define E_ABORT ((HRESULT)0x80000007L)
#define E_FAIL ((HRESULT)0x80000008L)
#define E_ACCESSDENIED ((HRESULT)0x80000009L)

// 00000000-0000-0000-C000-000000000046
#define IUnknownUUID                                                                                            \
    CFUUIDGetConstantUUIDWithBytes(kCFAllocatorSystemDefault, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,     \
                                   0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46)

// The first entries of every interface table.
#define IUNKNOWN_C_GUTS                                                                                         \
    void* _reserved;                                                                                            \
    HRESULT (*QueryInterface)(void* thisPointer, REFIID iid, LPVOID* ppv);                                      \
    ULONG (*AddRef)(void* thisPointer);                                                                         \
    ULONG (*Release)(void* thisPointer)

struct IUnknownVTbl
{
    // The macro expands to the reserved pointer and the QueryInterface, AddRef and Release
    // pointers. An IUnknownVTbl can therefore reach those slots of any table that starts with the
    // same macro.
    IUNKNOWN_C_GUTS;
};
