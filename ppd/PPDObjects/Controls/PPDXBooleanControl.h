// PPDXBooleanControl: a PPD "Boolean" feature with its "True" and "False" options, each with a
// display text and PostScript code.
#pragma once

#include "PPDObjects/PPDXControl.h"

class PPDXBooleanControl : public PPDXControl
{
public:
    PPDXBooleanControl();
    // Takes over the texts and the malloc'ed codes; value and default both start at defaultState.
    PPDXBooleanControl(const char* keyword, CFStringRef displayName, PointerList& flags, const bool& visible,
                       CString* trueText, unsigned char* trueCode, SInt32 trueLength, CString* falseText,
                       unsigned char* falseCode, SInt32 falseLength, const bool& defaultState);
    PPDXBooleanControl(Settings& settings, const SInt32& id);
    ~PPDXBooleanControl() override;

    OSStatus Save(Settings& settings, const SInt32& id) override;
    void ResetToDefaultValue() override { mValue = mDefault; }
    // The feature block of option "True" or "False" with that option's code.
    SInt32 PostScript(unsigned char* buffer) override;
    // Reads the saved current value.
    OSStatus Restore(Settings& settings, const SInt32& id) override;
    // "True" or "False".
    CFStringRef GetCurrentControlValueString() override;
    // True when the text begins with "true" in any case.
    void SetCurrentControlWithCFString(CFStringRef value) override;

    bool IsTrue() const { return mValue != 0; }
    void SetValue(const bool& value) { mValue = value ? 1 : 0; }
    bool DefaultState() const { return mDefault != 0; }
    const char* TrueDisplayText() const { return mTrueText ? static_cast<const char*>(*mTrueText) : nullptr; }
    const char* FalseDisplayText() const
    {
        return mFalseText ? static_cast<const char*>(*mFalseText) : nullptr;
    }

private:
    UInt32 mValue;
    UInt32 mDefault;
    CString* mTrueText;
    CString* mFalseText;
    unsigned char* mTrueCode;
    SInt32 mTrueLength;
    unsigned char* mFalseCode;
    SInt32 mFalseLength;
};
