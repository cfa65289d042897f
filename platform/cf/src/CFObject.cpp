// The object base, the CFType calls and the allocators.
#include "CFObject.h"

#include "StringObject.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform::cf {

CFTypeID NewTypeID()
{
    // Ids start at kFirstFreeTypeID (100), past the built-in ids 1 to 13, so a type made elsewhere
    // never shares an id with a built-in one. The post-increment on the atomic hands each
    // concurrent caller a distinct value: the first call gets 100, the next 101.
    static std::atomic<CFTypeID> next{kFirstFreeTypeID};
    return next++;
}

void CFObject::retain() const
{
    // A relaxed increment is enough because the caller already holds a reference, so the object
    // cannot be freed meanwhile. Immortal objects skip the count entirely.
    if (!mImmortal) mCount.fetch_add(1, std::memory_order_relaxed);
}

void CFObject::release() const
{
    if (mImmortal) return;
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // acq_rel makes every earlier holder's writes visible to the thread that runs delete.
    if (mCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// An immortal object keeps the count it had when makeImmortal was called, whatever retains and
// releases follow.
CFIndex CFObject::retainCount() const { return mCount.load(std::memory_order_relaxed); }

std::u16string CFObject::description() const { return describeAs("CFType"); }

std::u16string CFObject::describeAs(const char* name) const
{
    char text[96];
    // snprintf truncates a long name so that the text, terminator included, fits in the 96 bytes.
    std::snprintf(text, sizeof text, "<%s %p>", name, static_cast<const void*>(this));
    // Each byte becomes one char16_t unit, which keeps the ASCII name and the hex address as they
    // are.
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::pair<size_t, size_t> ClipRange(size_t length, CFRange range)
{
    CFIndex size = CFIndex(length);
    CFIndex start = std::clamp<CFIndex>(range.location, 0, size);
    CFIndex count = std::clamp<CFIndex>(range.length, 0, size);
    // Worked values for length 10: {4, 20} gives [4, 10); {12, 3} gives [10, 10), which is empty;
    // {-2, 5} gives start 0 and end min(10, 3) = 3.
    CFIndex end = range.location >= size ? size : std::min(size, range.location + count);
    // A negative location can leave end below zero, for example {-5, 2} gives end -3. Raising end
    // to start keeps the pair ordered, so it becomes [0, 0).
    end = std::max(end, start);
    return {size_t(start), size_t(end)};
}

void Fatal(const char* call, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", call, what);
    std::abort();
}

namespace {

// The allocators are placeholders: every object is allocated with new.
class Allocator final : public CFObject
{
public:
    // It has no overrides, so equality and hash are by identity. It is immortal, so releases of
    // kCFAllocatorSystemDefault never delete this static object.
    Allocator() : CFObject(kAllocatorTypeID) { makeImmortal(); }
};

Allocator gSystemDefault;

}  // namespace

}  // namespace platform::cf

using namespace platform::cf;

const CFAllocatorRef kCFAllocatorDefault = nullptr;
const CFAllocatorRef kCFAllocatorSystemDefault = ToRef<CFAllocatorRef>(&gSystemDefault);

CFTypeRef CFRetain(CFTypeRef cf)
{
    if (cf) Object(cf)->retain();
    return cf;
}

void CFRelease(CFTypeRef cf)
{
    if (cf) Object(cf)->release();
}

CFIndex CFGetRetainCount(CFTypeRef cf) { return cf ? Object(cf)->retainCount() : 0; }

CFTypeID CFGetTypeID(CFTypeRef cf) { return cf ? Object(cf)->typeID() : 0; }

Boolean CFEqual(CFTypeRef a, CFTypeRef b)
{
    if (a == b) return true;
    // The type check must come first because every equal override static_casts the other object to
    // its own type.
    if (!a || !b || Object(a)->typeID() != Object(b)->typeID()) return false;
    return Object(a)->equal(*Object(b));
}

CFHashCode CFHash(CFTypeRef cf) { return cf ? Object(cf)->hash() : 0; }

CFStringRef CFCopyDescription(CFTypeRef cf)
{
    if (!cf) return nullptr;
    return StringObject::Create(Object(cf)->description());
}
