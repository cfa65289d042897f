// CError: the small error record (code, description, fatal flag) under the parse errors.
#pragma once

#include "CString.h"

class CError
{
public:
    CError();
    CError(const short& code, const CString& description, const bool& fatal);
    CError(const CError& other);
    CError& operator=(const CError& other);

    bool operator==(const short& code) const { return mCode == code; }
    bool operator!=(const short& code) const { return mCode != code; }

    // The text, or null when it is empty.
    const char* Description() const;
    void Description(const char* text);

    bool IsFatal() const { return mFatal; }

protected:
    short mCode;
    CString mDescription;
    bool mFatal;
};
