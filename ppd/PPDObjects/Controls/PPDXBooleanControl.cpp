/*
 * A Boolean control keeps a current and a default value as 0 or 1, along with the display texts
 * and PostScript code of its True and False options. It is built either from parsed pieces, which
 * it takes over and frees, or from saved settings. Save writes every item under the control's id,
 * Restore reads back only the current value, and PostScript hands out the code of whichever option
 * is current.
 */
#include "PPDObjects/Controls/PPDXBooleanControl.h"

#include "PPDObjects/PPDXSettingsItems.h"

#include <cstdlib>

using namespace PPDXItem;

PPDXBooleanControl::PPDXBooleanControl()
    : mValue(0), mDefault(0), mTrueText(nullptr), mFalseText(nullptr), mTrueCode(nullptr), mTrueLength(0),
      mFalseCode(nullptr), mFalseLength(0)
{
    mKind = kBooleanControl;
}

PPDXBooleanControl::PPDXBooleanControl(const char* keyword, CFStringRef displayName, PointerList& flags,
                                       const bool& visible, CString* trueText, unsigned char* trueCode,
                                       SInt32 trueLength, CString* falseText, unsigned char* falseCode,
                                       SInt32 falseLength, const bool& defaultState)
    : PPDXControl(keyword, displayName, flags, nullptr, 0, visible), mValue(defaultState ? 1 : 0),
      mDefault(defaultState ? 1 : 0), mTrueText(trueText), mFalseText(falseText), mTrueCode(trueCode),
      mTrueLength(trueLength), mFalseCode(falseCode), mFalseLength(falseLength)
{
    mKind = kBooleanControl;
}

PPDXBooleanControl::PPDXBooleanControl(Settings& settings, const SInt32& id)
    : PPDXControl(settings, id), mValue(0), mDefault(0), mTrueText(nullptr), mFalseText(nullptr),
      mTrueCode(nullptr), mTrueLength(0), mFalseCode(nullptr), mFalseLength(0)
{
    mKind = kBooleanControl;
    // The texts and codes read here are released by the destructor in the same way as those passed
    // to the other constructor.
    mTrueText = ReadText(settings, kBooleanTrueText, id);
    mFalseText = ReadText(settings, kBooleanFalseText, id);
    ReadFlag(settings, kBooleanValue, id, mValue);
    ReadFlag(settings, kBooleanDefault, id, mDefault);
    ReadBytes(settings, kBooleanTrueCode, id, mTrueCode, mTrueLength);
    ReadBytes(settings, kBooleanFalseCode, id, mFalseCode, mFalseLength);
}

PPDXBooleanControl::~PPDXBooleanControl()
{
    // Texts are deleted and codes freed, matching the CString objects and malloc'ed codes the
    // control takes over.
    delete mTrueText;
    delete mFalseText;
    free(mTrueCode);
    free(mFalseCode);
}

OSStatus PPDXBooleanControl::Save(Settings& settings, const SInt32& id)
{
    OSStatus status = PPDXControl::Save(settings, id);
    // Each item is written only while every earlier one succeeded, so the first failure is the
    // status returned. Null texts, and codes that are null or of length 0, are left out rather
    // than written empty.
    if (status == noErr) status = AddMarker(settings, kBooleanMarker, id);
    if (status == noErr) status = AddNumber(settings, kBooleanValue, id, SInt32(mValue));
    if (status == noErr) status = AddNumber(settings, kBooleanDefault, id, SInt32(mDefault));
    if (status == noErr && mTrueText) status = AddText(settings, kBooleanTrueText, id, *mTrueText);
    if (status == noErr && mFalseText) status = AddText(settings, kBooleanFalseText, id, *mFalseText);
    if (status == noErr && mTrueCode && mTrueLength > 0)
        status = AddBytes(settings, kBooleanTrueCode, id, mTrueCode, mTrueLength);
    if (status == noErr && mFalseCode && mFalseLength > 0)
        status = AddBytes(settings, kBooleanFalseCode, id, mFalseCode, mFalseLength);
    return status;
}

SInt32 PPDXBooleanControl::PostScript(unsigned char* buffer)
{
    // Any nonzero value counts as true. With mValue 0 the False code goes out under option name
    // "False".
    if (IsTrue()) return DeliverBlock(buffer, mTrueCode, mTrueLength, "True");
    return DeliverBlock(buffer, mFalseCode, mFalseLength, "False");
}

OSStatus PPDXBooleanControl::Restore(Settings& settings, const SInt32& id)
{
    SInt32 size = 0;
    // When ItemSize fails, its status is returned and the current value is left as it was.
    // Default, texts and codes are never read here.
    OSStatus status = ItemSize(settings, kBooleanValue, id, size);
    if (status != noErr) return status;
    ReadFlag(settings, kBooleanValue, id, mValue);
    return noErr;
}

CFStringRef PPDXBooleanControl::GetCurrentControlValueString()
{
    // The caller owns the created string.
    return CFStringCreateWithCString(kCFAllocatorDefault, IsTrue() ? "True" : "False",
                                     kCFStringEncodingASCII);
}

void PPDXBooleanControl::SetCurrentControlWithCFString(CFStringRef value)
{
    bool isTrue = false;
    // Only the first four characters are compared, ignoring case. "TRUE", "true" and "Trueish" all
    // set true, while "Yes", "1", a null string or one shorter than four characters set false.
    if (value && CFStringGetLength(value) >= 4) {
        CFStringRef head = CFStringCreateWithSubstring(kCFAllocatorDefault, value, CFRangeMake(0, 4));
        if (head) {
            isTrue = CFStringCompare(head, CFSTR("True"), kCFCompareCaseInsensitive) == kCFCompareEqualTo;
            CFRelease(head);
        }
    }
    SetValue(isTrue);
}
