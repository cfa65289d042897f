// CFError.
#include "CFObject.h"
#include "Copies.h"
#include "Encoding.h"
#include "Errors.h"
#include "StringObject.h"

#include <CoreFoundation/CFError.h>

namespace platform::cf {

namespace {

// An immutable CFError: its domain, code and user-info dictionary are fixed at creation, and the
// description is worked out each time it is asked for.
class ErrorObject final : public CFObject
{
public:
    static constexpr CFTypeID kTypeID = kErrorTypeID;

    // The domain and user info are copied, so later changes to a caller's mutable dictionary never
    // reach the error. With no user info, an empty dictionary is made instead, so mUserInfo is
    // never null and description can look it up without a check.
    ErrorObject(CFStringRef domain, CFIndex code, CFDictionaryRef userInfo)
        : CFObject(kTypeID), mDomain(CFStringCreateCopy(nullptr, domain)), mCode(code),
          mUserInfo(userInfo ? CreateDictionaryCopy(userInfo)
                             : CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                  &kCFTypeDictionaryValueCallBacks))
    {
    }
    // Releases the two copies the constructor made.
    ~ErrorObject() override
    {
        CFRelease(mDomain);
        CFRelease(mUserInfo);
    }

    CFStringRef domain() const { return mDomain; }
    CFIndex code() const { return mCode; }

    std::u16string description() const override
    {
        // A missing key, or a value that is not a string, gives null here and falls through to the
        // generic text.
        const StringObject* text =
            As<StringObject>(CFDictionaryGetValue(mUserInfo, kCFErrorDescriptionKey));
        if (text) return text->chars();
        // For example, domain NSPOSIXErrorDomain with code 2 and no description gives "The
        // operation couldn’t be completed. (NSPOSIXErrorDomain error 2.)".
        return u"The operation couldn\u2019t be completed. (" + TextOf(mDomain) + u" error " +
               encoding::FromUtf8(std::to_string(mCode)) + u".)";
    }

private:
    const CFStringRef mDomain;
    const CFIndex mCode;
    const CFDictionaryRef mUserInfo;
};

}  // namespace

// CFErrorCreate copies the one-entry dictionary, so this function then drops its own references to
// both the dictionary and the string, and the caller owns only the error.
CFErrorRef CreateError(CFErrorDomain domain, CFIndex code, const std::string& description)
{
    CFStringRef text = StringObject::Create(encoding::FromUtf8(description));
    const void* keys[] = {kCFErrorDescriptionKey};
    const void* values[] = {text};
    CFDictionaryRef userInfo =
        CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFErrorRef error = CFErrorCreate(nullptr, domain, code, userInfo);
    CFRelease(userInfo);
    CFRelease(text);
    return error;
}

}  // namespace platform::cf

using namespace platform::cf;

const CFErrorDomain kCFErrorDomainPOSIX = CFSTR("NSPOSIXErrorDomain");
const CFErrorDomain kCFErrorDomainOSStatus = CFSTR("NSOSStatusErrorDomain");
const CFErrorDomain kCFErrorDomainCocoa = CFSTR("NSCocoaErrorDomain");
const CFStringRef kCFErrorDescriptionKey = CFSTR("NSDescription");

CFTypeID CFErrorGetTypeID(void) { return kErrorTypeID; }

CFErrorRef CFErrorCreate(CFAllocatorRef, CFErrorDomain domain, CFIndex code, CFDictionaryRef userInfo)
{
    // A domain that is not a string gives no error object at all.
    if (!As<StringObject>(domain)) return nullptr;
    return ToRef<CFErrorRef>(new ErrorObject(domain, code, userInfo));
}

CFErrorDomain CFErrorGetDomain(CFErrorRef err)
{
    const ErrorObject* error = As<ErrorObject>(err);
    // Anything that is not an ErrorObject answers a null domain, and CFErrorGetCode answers 0 for
    // it.
    return error ? error->domain() : nullptr;
}

CFIndex CFErrorGetCode(CFErrorRef err)
{
    const ErrorObject* error = As<ErrorObject>(err);
    return error ? error->code() : 0;
}

CFStringRef CFErrorCopyDescription(CFErrorRef err)
{
    const ErrorObject* error = As<ErrorObject>(err);
    // The description is built fresh as a new string, which the caller owns.
    return error ? StringObject::Create(error->description()) : nullptr;
}
