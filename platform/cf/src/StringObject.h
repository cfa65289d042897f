// The object behind CFString and CFMutableString: UTF-16 units, and the C strings that
// CFStringGetCStringPtr hands out, kept per encoding until the text changes or the string goes.
#pragma once

#include "CFObject.h"

#include <CoreFoundation/CFString.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace platform::cf {

class StringObject final : public CFObject
{
public:
    static constexpr CFTypeID kTypeID = kStringTypeID;

    static CFStringRef Create(std::u16string chars);
    static CFMutableStringRef CreateMutable(std::u16string chars);
    [[noreturn]] static void MutationOfImmutable(const char* call);

    bool isMutable() const { return mMutable; }
    const std::u16string& chars() const { return mChars; }
    // For changing the text: forgets the C strings handed out.
    std::u16string& mutableChars();
    const char* cStringPtr(CFStringEncoding encoding) const;

    bool equal(const CFObject& other) const override;
    CFHashCode hash() const override;
    std::u16string description() const override { return mChars; }

private:
    // Few strings are ever asked for a C string pointer, and a parse makes millions of strings:
    // the cache is made on the first ask, so a string that is never asked costs one pointer.
    struct CStringCache
    {
        std::mutex lock;
        std::map<CFStringEncoding, std::string> strings;
    };

    StringObject(std::u16string chars, bool isMutable);
    ~StringObject() override;
    CStringCache& cache() const;

    std::u16string mChars;
    const bool mMutable;
    mutable std::atomic<CStringCache*> mCache{nullptr};
};

// The text of a string reference; empty for NULL or another type.
const std::u16string& TextOf(CFStringRef string);
// The mutable string behind a reference (aborts for an immutable one); NULL for NULL.
StringObject* MutableString(CFMutableStringRef string, const char* call);
// The characters of range clipped to the text.
std::u16string Substring(const std::u16string& text, CFRange range);

}  // namespace platform::cf
