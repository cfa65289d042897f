/*
 * Holds a special option's text as an owned CString that stays non-null: the constructors and
 * Restore put the empty text in place when none is given or saved, and the destructor deletes it.
 * Save writes the base control's items, the special-option marker, then the text, while Restore
 * replaces only the text.
 */
#include "PPDObjects/Controls/PPDXSpecialOption.h"

#include "Diagnostics.h"
#include "PPDObjects/PPDXSettingsItems.h"

using namespace PPDXItem;

PPDXSpecialOption::PPDXSpecialOption() : mValue(new CString(""))
{
    mKind = kSpecialOptionControl;
}

PPDXSpecialOption::PPDXSpecialOption(const char* keyword, CFStringRef displayName, PointerList& flags,
                                     const char* value, unsigned char* code, const SInt32& codeLength,
                                     const bool& visible)
    : PPDXControl(keyword, displayName, flags, code, codeLength, visible),
      mValue(new CString(value ? value : ""))
{
    mKind = kSpecialOptionControl;
}

PPDXSpecialOption::PPDXSpecialOption(Settings& settings, const SInt32& id)
    : PPDXControl(settings, id), mValue(nullptr)
{
    mKind = kSpecialOptionControl;
    // A null read becomes the empty text, which keeps the non-null rule that GetValue promises.
    mValue = ReadText(settings, kSpecialOptionValue, id);
    if (!mValue) mValue = new CString("");
}

PPDXSpecialOption::~PPDXSpecialOption()
{
    delete mValue;
}

OSStatus PPDXSpecialOption::Save(Settings& settings, const SInt32& id)
{
    OSStatus status = PPDXControl::Save(settings, id);
    // Each item is written only after the one before it succeeded, so the first failing status is
    // the answer and nothing after it is written.
    if (status == noErr) status = AddMarker(settings, kSpecialOptionMarker, id);
    if (status == noErr) status = AddText(settings, kSpecialOptionValue, id, *mValue);
    return status;
}

void PPDXSpecialOption::ResetToDefaultValue()
{
    *mValue = "";
}

OSStatus PPDXSpecialOption::Restore(Settings& settings, const SInt32& id)
{
    CString* saved = ReadText(settings, kSpecialOptionValue, id);
    // The old text is deleted only after the read has finished.
    delete mValue;
    mValue = saved ? saved : new CString("");
    return noErr;
}

CFStringRef PPDXSpecialOption::GetCurrentControlValueString()
{
    const char* text = *mValue;
    return CFStringCreateWithCString(kCFAllocatorDefault, text ? text : "", kCFStringEncodingASCII);
}

void PPDXSpecialOption::SetCurrentControlWithCFString(CFStringRef)
{
    QAL_ASSERT(!"a special option can't be set from text");
}
