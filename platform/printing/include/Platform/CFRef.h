// Owns one CoreFoundation reference (released when replaced or destroyed), for C++ callers of
// the platform.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <utility>

namespace platform {

template <typename T>
class CFRef
{
public:
    CFRef() = default;
    // Takes over a +1 reference.
    explicit CFRef(T ref) : mRef(ref) {}
    CFRef(const CFRef& other) : mRef(other.mRef) { if (mRef) CFRetain(mRef); }
    CFRef(CFRef&& other) noexcept : mRef(std::exchange(other.mRef, nullptr)) {}
    CFRef& operator=(CFRef other) noexcept
    {
        std::swap(mRef, other.mRef);
        return *this;
    }
    ~CFRef()
    {
        if (mRef) CFRelease(mRef);
    }

    // A new reference to a borrowed object.
    static CFRef Retained(T ref)
    {
        if (ref) CFRetain(ref);
        return CFRef(ref);
    }

    T get() const { return mRef; }
    explicit operator bool() const { return mRef != nullptr; }
    // Hands the reference to the caller.
    T release() { return std::exchange(mRef, nullptr); }

private:
    T mRef = nullptr;
};

}  // namespace platform
