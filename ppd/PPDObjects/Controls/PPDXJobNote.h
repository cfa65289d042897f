// PPDXJobNote: a free-text field of the PPD (job note, account, password) that sends its text
// either written into its PostScript code or as a comment line chosen by its flags.
#pragma once

#include "PPDObjects/PPDXControl.h"

// The flag bits of a job note; JobNoteFlagNames holds the PPD word of bit 1 << i at index i.
typedef UInt32 JobNoteFlag;
enum : JobNoteFlag
{
    kJobNoteAlpha = 0x1,
    kJobNoteNumeric = 0x2,
    kJobNoteDecimal = 0x4,
    kJobNoteRequired = 0x8,
    kJobNoteRemembered = 0x10,
    kJobNotePassword = 0x20,
    kJobNoteAlwaysDisplay = 0x40,
    kJobNoteResume = 0x80,
    kJobNoteMember = 0x100,
    kJobNoteOnOffSwitch = 0x200,
    kJobNoteLengthReq = 0x400,
    kJobNoteSecPrint = 0x800,
    kJobNoteCommand = 0x1000,
    kJobNoteSpace = 0x2000,
    kJobNoteNegative = 0x4000,
    kJobNoteEncrypt = 0x8000,
    kJobNoteMultiSpace = 0x10000,
    kJobNoteMultiComma = 0x20000,
    kJobNoteLCD = 0x40000,
    kJobNoteHyphen = 0x80000,
    kJobNoteTwoCharField = 0x100000,
    kJobNoteNoComma = 0x200000,
    kJobNoteMinLength = 0x400000,
};
constexpr int kJobNoteFlagCount = 23;
extern const char* const JobNoteFlagNames[kJobNoteFlagCount];

// Notes whose text is a secret: it is never saved with the model.
constexpr JobNoteFlag kJobNoteSecretFlags =
    kJobNotePassword | kJobNoteResume | kJobNoteMember | kJobNoteEncrypt;

class PPDXJobNote : public PPDXControl
{
public:
    PPDXJobNote();
    // Takes over the code and the text, a copy of which becomes the default text. The PPD's
    // "*LanguageEncoding" text is accepted and not used.
    PPDXJobNote(const char* keyword, CFStringRef displayName, PointerList& flags, unsigned char* code,
                const SInt32& codeLength, CString* text, const CString* languageEncoding, const bool& visible,
                const SInt32& maxLength, const JobNoteFlag& noteFlags, const SInt32& minLength);
    PPDXJobNote(Settings& settings, const SInt32& id, const CString* languageEncoding = nullptr);
    ~PPDXJobNote() override;

    // With options 0 or 1 a visible note is admitted whatever its parent; otherwise every note.
    bool OkayToDisplay(const _DISPLAY_OPTIONS_& options) override;
    // The text is left out for notes flagged Password, Resume, Member or Encrypt.
    OSStatus Save(Settings& settings, const SInt32& id) override;
    void ResetToDefaultValue() override { SetNotes(GetDefaultNotes()); }
    // The feature block whose option is the whole text and whose code is the text (cut to 511
    // bytes) written into the note's code, or the note's comment line; 0 without text or keyword.
    SInt32 PostScript(unsigned char* buffer) override;
    // Replaces the text by the saved one (none when none was saved); answers 0.
    OSStatus Restore(Settings& settings, const SInt32& id) override;
    // The text, read in the application text encoding (the one SetCurrentControlWithCFString
    // writes); a text that is not valid there is read as Latin-1, so the answer is never null.
    CFStringRef GetCurrentControlValueString() override;
    // The text becomes the string in the application text encoding; one that has no form there
    // gives the empty text.
    void SetCurrentControlWithCFString(CFStringRef value) override;

    const char* GetNotes() const { return mText ? static_cast<const char*>(*mText) : nullptr; }
    const char* GetDefaultNotes() const
    {
        return mDefaultText ? static_cast<const char*>(*mDefaultText) : nullptr;
    }
    // Copies the text (null gives the empty text).
    void SetNotes(const char* text);
    void SetNotesOnValue(bool on) { mNotesOn = on ? 1 : 0; }
    bool GetNotesOnValue() const { return mNotesOn != 0; }
    // The comment line sent when the note has no code: "%%PersPassword: " text for Resume notes,
    // "%%DeptPassword: " text for Member notes, else "%%EmptyOption" and an empty line.
    void BuildPDLString(const char* text);

    SInt32 MaxLength() const { return mMaxLength; }
    SInt32 MinLength() const { return mMinLength; }
    JobNoteFlag Flags() const { return mFlagBits; }
    bool IsAlpha() const { return mFlagBits & kJobNoteAlpha; }
    bool IsNumeric() const { return mFlagBits & kJobNoteNumeric; }
    bool IsDecimal() const { return mFlagBits & kJobNoteDecimal; }
    bool IsRequired() const { return mFlagBits & kJobNoteRequired; }
    bool Remember() const { return mFlagBits & kJobNoteRemembered; }
    bool IsPassword() const { return mFlagBits & kJobNotePassword; }
    bool AlwaysDisplay() const { return mFlagBits & kJobNoteAlwaysDisplay; }
    bool Resume() const { return mFlagBits & kJobNoteResume; }
    bool IsMember() const { return mFlagBits & kJobNoteMember; }
    bool IsOnOffSwitch() const { return mFlagBits & kJobNoteOnOffSwitch; }
    bool IsLengthReq() const { return mFlagBits & kJobNoteLengthReq; }
    bool IsSecPrint() const { return mFlagBits & kJobNoteSecPrint; }
    bool IsSpace() const { return mFlagBits & kJobNoteSpace; }
    bool IsNegative() const { return mFlagBits & kJobNoteNegative; }
    bool IsEncrypt() const { return mFlagBits & kJobNoteEncrypt; }
    bool IsMultiSpace() const { return mFlagBits & kJobNoteMultiSpace; }
    bool IsMultiComma() const { return mFlagBits & kJobNoteMultiComma; }
    bool IsLCD() const { return mFlagBits & kJobNoteLCD; }
    bool IsHyphen() const { return mFlagBits & kJobNoteHyphen; }
    bool IsTwoCharFields() const { return mFlagBits & kJobNoteTwoCharField; }
    bool IsNoComma() const { return mFlagBits & kJobNoteNoComma; }
    // None of Alpha, Numeric, Decimal, Space, Negative, MultiSpace and MultiComma: any text goes.
    bool IsAnyText() const { return (mFlagBits & 0x36007) == 0; }

private:
    CString* mText;
    SInt32 mMaxLength;
    SInt32 mMinLength;
    JobNoteFlag mFlagBits;
    CString* mDefaultText;
    UInt32 mNotesOn;
};
