/*
 * Holds an error's short code, its description text and whether it is fatal; copying and
 * assignment carry all three.
 */
#include "CError.h"

CError::CError() : mCode(0), mFatal(false) {}

CError::CError(const short& code, const CString& description, const bool& fatal)
    : mCode(code), mDescription(description), mFatal(fatal)
{}

CError::CError(const CError& other) = default;

CError& CError::operator=(const CError& other)
{
    mCode = other.mCode;
    mDescription = other.mDescription;
    mFatal = other.mFatal;
    return *this;
}

const char* CError::Description() const
{
    // An empty description is reported as null rather than as empty text.
    return mDescription.Empty() ? nullptr : static_cast<const char*>(mDescription);
}

void CError::Description(const char* text)
{
    mDescription = text;
}
