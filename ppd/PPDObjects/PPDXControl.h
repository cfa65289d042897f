// PPDXControl: the abstract base of the user-settable PPD features (job note, range, boolean,
// popup, special option): flag words, raw PostScript code, and the feature-block framing and
// placeholder injection that every control's PostScript goes through.
#pragma once

#include "PointerList.h"
#include "PPDObjects/PPDXElement.h"

// Kind of a control.
enum CNTL_TYPE : SInt32
{
    kNoControl = 0,
    kJobNoteControl = 1,
    kRangeControl = 2,
    kBooleanControl = 3,
    kPopupControl = 4,
    kSpecialOptionControl = 5,
};

// Flag words of "*%QalFlags" lines that the library itself tests.
extern const char* const kCommand;    // "Command"
extern const char* const kSpooler;    // "Spooler"
extern const char* const kSetup;      // "Setup"
extern const char* const kMacJobnote; // "MacKJN": the job-notes panel's controls
extern const char* const kMacVantel;  // "MacVT": the image-shift panel's controls

// Keywords that belong to other panels and may not be named where a control keyword is asked for.
constexpr int kInvalidKeywordCount = 30;
extern const char* const kInvalidKeywords[kInvalidKeywordCount];

class PPDXControl : public PPDXElement
{
public:
    PPDXControl();
    // Takes over the CString words that flags points to, leaving flags empty (the list itself
    // stays the caller's), and the malloc'ed code.
    PPDXControl(const char* keyword, CFStringRef displayName, PointerList& flags, unsigned char* code,
                const SInt32& codeLength, const bool& visible);
    PPDXControl(Settings& settings, const SInt32& id);
    ~PPDXControl() override = 0;

    // The element's items, then order, code (when any) and flag words (when any).
    OSStatus Save(Settings& settings, const SInt32& id) override;
    virtual void ResetToDefaultValue() = 0;
    // Size protocol: with a null buffer, the number of bytes the control would write; with a
    // buffer sized from that answer, writes exactly those bytes (no terminator) and answers the
    // same number. 0: nothing to send. A writing call never writes more than the latest sizing
    // call answered: when the control changed in between so that its bytes no longer fit, it
    // writes nothing and answers 0. The base version sends the raw code.
    virtual SInt32 PostScript(unsigned char* buffer);
    // Reads back the current value saved under id.
    virtual OSStatus Restore(Settings& settings, const SInt32& id) = 0;
    // The current value as a new CFString (the caller releases it).
    virtual CFStringRef GetCurrentControlValueString() = 0;
    virtual void SetCurrentControlWithCFString(CFStringRef value) = 0;

    CNTL_TYPE Type() const { return CNTL_TYPE(mKind); }
    SInt16 Order() const { return mOrder; }
    // The raw code bytes from the PPD (the code the value is injected into), or null.
    const unsigned char* Code() const { return mCode; }
    SInt32 CodeLength() const { return mCodeLength; }

    SInt32 ControlFlagCount() const { return SInt32(mFlags.Size()); }
    // One cursor serves FirstControlFlag, NextControlFlag and FindControlFlag.
    const char* FirstControlFlag();
    const char* NextControlFlag();
    // Exact, case-sensitive; restarts the flag cursor.
    bool FindControlFlag(const char* word);
    bool IsCommand() { return FindControlFlag(kCommand); }
    bool IsSpooler() { return FindControlFlag(kSpooler); }
    bool IsSetup() { return FindControlFlag(kSetup); }
    bool IsMacKJN() { return FindControlFlag(kMacJobnote); }
    bool IsMacVantel() { return FindControlFlag(kMacVantel); }

    // False for null and for the keywords of kInvalidKeywords.
    static bool ValidKeyword(const char* keyword);

    // A feature block: with frame, "%%BeginFeature: " keyword " " option "\n", then the code (or a
    // single "\n" without code), then "%%EndFeature\n". The keyword and option sit on a comment
    // line, so their control bytes are written as spaces. Counts only when buffer is null.
    SInt32 GeneratePSOutputData(unsigned char* buffer, const unsigned char* code, const SInt32& codeLength,
                                const char* option, bool frame);
    // The code with every "<keyword>" (any case) replaced by the value escaped for a PostScript
    // string; result is a new malloc'ed, NUL-terminated buffer (the caller frees it). Answers the
    // result's length, or -1 (result null) when out of memory.
    SInt32 Inject(const char* keyword, const unsigned char* code, SInt32 codeLength, const char* value,
                  unsigned char*& result);

protected:
    // The size protocol over a framed block of this control's keyword.
    SInt32 DeliverBlock(unsigned char* buffer, const unsigned char* code, SInt32 codeLength,
                        const char* option);
    // The size protocol over bytes the control already holds.
    SInt32 DeliverBytes(unsigned char* buffer, const unsigned char* bytes, SInt32 length);
    // Builds the output from the raw code with value injected, when there is raw code and no
    // output yet; answers whether there is an output.
    bool InjectIntoOutput(const char* value);
    // Forgets the output; every change of a value calls it.
    void DropOutput();

    SInt32 mKind;
    SInt16 mOrder;
    PointerList mFlags;
    PointerListItr mFlagCursor;
    unsigned char* mCode;
    SInt32 mCodeLength;
    // The code with the current value injected (a job note's comment line): built on the first
    // PostScript call after a change and kept, so that both calls of the size protocol and
    // repeated commits see the same bytes.
    unsigned char* mOutput;
    SInt32 mOutputLength;

private:
    // Whether a writing call may write length bytes: the latest sizing call granted as many.
    bool Fits(SInt32 length) const { return length <= mGranted; }

    SInt32 mGranted; // the answer of the latest sizing call
};
