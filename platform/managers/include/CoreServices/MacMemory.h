// Memory Manager: relocatable blocks (handles) and pointer blocks on the C allocator.
// Temporary memory is the same heap; its calls exist because callers pick one or the other.
#pragma once

#include <MacTypes.h>

extern "C" {

// NULL (MemError() memFullErr) when the block can't be had; a negative size is paramErr.
Handle NewHandle(Size byteCount);
Handle NewHandleClear(Size byteCount);
Handle TempNewHandle(Size byteCount, OSErr* resultCode);
void DisposeHandle(Handle h);
void TempDisposeHandle(Handle h, OSErr* resultCode);
// 0 (MemError() nilHandleErr) for NULL.
Size GetHandleSize(Handle h);
// The contents up to the smaller size are kept; the block may move.
void SetHandleSize(Handle h, Size newSize);

Ptr NewPtr(Size byteCount);
Ptr NewPtrClear(Size byteCount);
void DisposePtr(Ptr p);

// The status of this thread's last Memory Manager call.
OSErr MemError(void);
}
