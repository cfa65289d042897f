// Handles are a master pointer at the head of a small block that also keeps the size, so a
// Handle (the master pointer's address) leads back to its block.
#include <CoreServices/MacMemory.h>

#include <cstdlib>

namespace {

// The pointer member must stay first: a Handle is the address of this member, so it equals the
// block's address, which is what lets BlockOf cast it back.
struct HandleBlock
{
    char* pointer;  // first: a Handle is this member's address
    Size size;
};

// Each thread sees only the result of its own last memory call through MemError.
thread_local OSErr sMemError = noErr;

HandleBlock* BlockOf(Handle h)
{
    return reinterpret_cast<HandleBlock*>(h);
}

Handle MakeHandle(Size byteCount, bool clear)
{
    if (byteCount < 0) {
        sMemError = paramErr;
        return nullptr;
    }
    auto* block = static_cast<HandleBlock*>(std::malloc(sizeof(HandleBlock)));
    // A zero byte count still allocates one byte, so an empty handle gets a non-null master
    // pointer, while the recorded size stays 0.
    char* bytes = static_cast<char*>(clear ? std::calloc(1, byteCount ? byteCount : 1)
                                           : std::malloc(byteCount ? byteCount : 1));
    // If either allocation failed, both are freed (freeing null does nothing) and memFullErr is
    // reported.
    if (!block || !bytes) {
        std::free(block);
        std::free(bytes);
        sMemError = memFullErr;
        return nullptr;
    }
    block->pointer = bytes;
    block->size = byteCount;
    sMemError = noErr;
    return &block->pointer;
}

Ptr MakePtr(Size byteCount, bool clear)
{
    if (byteCount < 0) {
        sMemError = paramErr;
        return nullptr;
    }
    Ptr p = static_cast<Ptr>(clear ? std::calloc(1, byteCount ? byteCount : 1) : std::malloc(byteCount ? byteCount : 1));
    sMemError = p ? noErr : memFullErr;
    return p;
}

}  // namespace

extern "C" {

Handle NewHandle(Size byteCount)
{
    return MakeHandle(byteCount, false);
}

Handle NewHandleClear(Size byteCount)
{
    return MakeHandle(byteCount, true);
}

Handle TempNewHandle(Size byteCount, OSErr* resultCode)
{
    Handle h = MakeHandle(byteCount, false);
    // The status is copied from the thread's MemError value that MakeHandle just set.
    if (resultCode)
        *resultCode = sMemError;
    return h;
}

void DisposeHandle(Handle h)
{
    // The error is reset even for a null handle, which is accepted and ignored.
    sMemError = noErr;
    if (!h)
        return;
    HandleBlock* block = BlockOf(h);
    std::free(block->pointer);
    std::free(block);
}

void TempDisposeHandle(Handle h, OSErr* resultCode)
{
    // DisposeHandle always leaves noErr, so resultCode always receives noErr.
    DisposeHandle(h);
    if (resultCode)
        *resultCode = sMemError;
}

Size GetHandleSize(Handle h)
{
    if (!h) {
        sMemError = nilHandleErr;
        return 0;
    }
    sMemError = noErr;
    return BlockOf(h)->size;
}

void SetHandleSize(Handle h, Size newSize)
{
    if (!h) {
        sMemError = nilHandleErr;
        return;
    }
    if (newSize < 0) {
        sMemError = paramErr;
        return;
    }
    HandleBlock* block = BlockOf(h);
    // When realloc fails, it leaves the old block in place, so the handle keeps its old bytes and
    // size; only memFullErr is reported.
    char* bytes = static_cast<char*>(std::realloc(block->pointer, newSize ? newSize : 1));
    if (!bytes) {
        sMemError = memFullErr;
        return;
    }
    block->pointer = bytes;
    block->size = newSize;
    sMemError = noErr;
}

Ptr NewPtr(Size byteCount)
{
    return MakePtr(byteCount, false);
}

Ptr NewPtrClear(Size byteCount)
{
    return MakePtr(byteCount, true);
}

void DisposePtr(Ptr p)
{
    std::free(p);
    sMemError = noErr;
}

OSErr MemError(void)
{
    return sMemError;
}
}
