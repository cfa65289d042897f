// Switching the calling thread to the C locale while numbers are formatted or parsed, whatever
// the user's locale (uselocale is per thread; the process locale is never touched).
#pragma once

#include <clocale>

namespace platform::cf {

// The C locale object, for the *_l calls.
locale_t CLocale();

class CLocaleScope
{
public:
    CLocaleScope() : mPrevious(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(mPrevious); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t mPrevious;
};

}  // namespace platform::cf
