// PPDXSpecialOption: a named text from a "*%QalSpecialOption" line that the panels read as
// configuration; it sends no PostScript.
#pragma once

#include "PPDObjects/PPDXControl.h"

class PPDXSpecialOption : public PPDXControl
{
public:
    PPDXSpecialOption();
    // The value text is copied (null gives the empty text); the code is taken over.
    PPDXSpecialOption(const char* keyword, CFStringRef displayName, PointerList& flags, const char* value,
                      unsigned char* code, const SInt32& codeLength, const bool& visible);
    PPDXSpecialOption(Settings& settings, const SInt32& id);
    ~PPDXSpecialOption() override;

    OSStatus Save(Settings& settings, const SInt32& id) override;
    // Empties the value.
    void ResetToDefaultValue() override;
    // Replaces the value by the saved text (the empty text when none was saved); answers 0.
    OSStatus Restore(Settings& settings, const SInt32& id) override;
    CFStringRef GetCurrentControlValueString() override;
    // A special option can't be set from text: calling this is a programming error.
    void SetCurrentControlWithCFString(CFStringRef value) override;

    // Never null.
    CString* GetValue() const { return mValue; }

private:
    CString* mValue;
};
