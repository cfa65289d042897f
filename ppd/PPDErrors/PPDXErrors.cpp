/*
 * Builds the parse-error records, each with a description looked up by its code, and walks the
 * model's error list through the one cursor that First and Next share.
 */
#include "PPDErrors/PPDXErrors.h"

#include "PPDObjects/ListCursor.h"

#include <CoreServices/Resources.h>

namespace {

// The code-th description of the string list, looked up with the current resource file put back.
CString LookUpDescription(short code)
{
    // The current resource file is saved and put back around the lookup, and ResError is read
    // before UseResFile, whose own result would replace it.
    ResFileRefNum saved = CurResFile();
    Str255 text;
    GetIndString(text, kPPDErrorStringList, code);
    OSErr error = ResError();
    UseResFile(saved);
    // A failed lookup gives an empty description rather than whatever the Pascal buffer holds.
    if (error != noErr) return CString();
    char cText[256];
    // The length-prefixed string holds at most 255 bytes, so 256 bytes take it with its
    // terminator.
    ptoCStr(text, cText);
    return CString(cText);
}

} // namespace

PPDXErrorObj::PPDXErrorObj() = default;

PPDXErrorObj::PPDXErrorObj(const short& code, const CString& keyword, const bool& fatal)
    : CError(code, LookUpDescription(code), fatal), mKeyword(keyword)
{
}

PPDXErrorObj::PPDXErrorObj(const short& code, const bool& fatal)
    : CError(code, LookUpDescription(code), fatal)
{
}

PPDXErrorObj* PPDXErrors::First()
{
    return CursorFirst<PPDXErrorObj>(mList, mCursor);
}

PPDXErrorObj* PPDXErrors::Next()
{
    return CursorNext<PPDXErrorObj>(mList, mCursor);
}
