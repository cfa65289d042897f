/*
 * A job note is a control holding a text the user enters, a copy of its initial text as default,
 * length limits, and flag bits named by JobNoteFlagNames. The text is set from a C string or a
 * CFString. PostScript builds the output once, either by putting the text into the PPD's code or,
 * when there is no code, by building a comment line. Changing the text or calling Restore drops
 * that output, so the next PostScript rebuilds it. Save leaves the text out when a secret flag is
 * set.
 */
#include "PPDObjects/Controls/PPDXJobNote.h"

#include "PPDObjects/PPDXSettingsItems.h"
#include "PPDObjects/PostScriptText.h"

#include <CoreServices/CoreServices.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace PPDXItem;

const char* const JobNoteFlagNames[kJobNoteFlagCount] = {
    "Alpha",         "Numeric", "Decimal",      "Required",   "Remembered", "Password",
    "AlwaysDisplay", "Resume",  "Member",       "OnOfSwitch", "LengthReq",  "SecPrint",
    "Command",       "Space",   "Negative",     "Encrypt",    "MultiSpace", "MultiComma",
    "LCD",           "Hyphen",  "TwoCharField", "NoComma",    "MinLength",
};

namespace {

// The longest part of the text that goes into the code or the comment line.
constexpr size_t kMaxSentText = 511;

} // namespace

PPDXJobNote::PPDXJobNote()
    : mText(nullptr), mMaxLength(0), mMinLength(0), mFlagBits(0), mDefaultText(nullptr), mNotesOn(0)
{
    mKind = kJobNoteControl;
}

// The default is a separate copy of the initial text, so later changes made through SetNotes leave
// it alone.
PPDXJobNote::PPDXJobNote(const char* keyword, CFStringRef displayName, PointerList& flags,
                         unsigned char* code, const SInt32& codeLength, CString* text, const CString*,
                         const bool& visible, const SInt32& maxLength, const JobNoteFlag& noteFlags,
                         const SInt32& minLength)
    : PPDXControl(keyword, displayName, flags, code, codeLength, visible), mText(text), mMaxLength(maxLength),
      mMinLength(minLength), mFlagBits(noteFlags), mDefaultText(text ? new CString(*text) : nullptr),
      mNotesOn(0)
{
    mKind = kJobNoteControl;
}

PPDXJobNote::PPDXJobNote(Settings& settings, const SInt32& id, const CString*)
    : PPDXControl(settings, id), mText(nullptr), mMaxLength(0), mMinLength(0), mFlagBits(0),
      mDefaultText(nullptr), mNotesOn(0)
{
    mKind = kJobNoteControl;
    // An empty text is a text: such a note still writes its block.
    mText = ReadTextKeepingEmpty(settings, kJobNoteText, id);
    mDefaultText = ReadTextKeepingEmpty(settings, kJobNoteDefaultText, id);
    ReadNumber(settings, kJobNoteMaximum, id, mMaxLength);
    ReadNumber(settings, kJobNoteMinimum, id, mMinLength);
    SInt32 bits;
    // The flags are taken only when the number is read; otherwise they stay 0.
    if (ReadNumber(settings, kJobNoteFlags, id, bits)) mFlagBits = JobNoteFlag(bits);
    ReadFlag(settings, kJobNoteOnOff, id, mNotesOn);
}

PPDXJobNote::~PPDXJobNote()
{
    delete mText;
    delete mDefaultText;
}

bool PPDXJobNote::OkayToDisplay(const _DISPLAY_OPTIONS_& options)
{
    // With no display options, or with orphans only, the note shows as its visibility says. Any
    // other option shows it regardless.
    if (options == 0 || options == kDisplayOrphans) return IsVisible();
    return true;
}

OSStatus PPDXJobNote::Save(Settings& settings, const SInt32& id)
{
    OSStatus status = PPDXControl::Save(settings, id);
    if (status == noErr) status = AddMarker(settings, kJobNoteMarker, id);
    // When any of kJobNoteSecretFlags is set, the text is not saved, so such a note comes back
    // without it. The default, limits, flags and on/off state are still written.
    if (status == noErr && mText && !(mFlagBits & kJobNoteSecretFlags))
        status = AddText(settings, kJobNoteText, id, *mText);
    if (status == noErr && mDefaultText) status = AddText(settings, kJobNoteDefaultText, id, *mDefaultText);
    if (status == noErr) status = AddNumber(settings, kJobNoteMaximum, id, mMaxLength);
    if (status == noErr) status = AddNumber(settings, kJobNoteMinimum, id, mMinLength);
    if (status == noErr) status = AddNumber(settings, kJobNoteFlags, id, SInt32(mFlagBits));
    if (status == noErr) status = AddNumber(settings, kJobNoteOnOff, id, SInt32(mNotesOn));
    return status;
}

OSStatus PPDXJobNote::Restore(Settings& settings, const SInt32& id)
{
    // The cached output was built from the old text, so it is dropped before the text is replaced.
    DropOutput();
    delete mText;
    mText = ReadTextKeepingEmpty(settings, kJobNoteText, id);
    return noErr;
}

void PPDXJobNote::SetNotes(const char* text)
{
    DropOutput();
    if (mText)
        *mText = text ? text : "";
    else
        mText = new CString(text ? text : "");
}

void PPDXJobNote::BuildPDLString(const char* text)
{
    std::string line;
    // Resume takes precedence: a note that is both Resume and Member writes "%%PersPassword: ".
    // The text goes through ScrubCommentText before it joins the comment line. Any other note gets
    // a fixed "%%EmptyOption" line followed by a blank line.
    if (Resume() || IsMember()) {
        line = Resume() ? "%%PersPassword: " : "%%DeptPassword: ";
        line += ScrubCommentText(text);
        line += '\n';
    } else {
        line = "%%EmptyOption\n\n";
    }
    DropOutput();
    // The output holds exactly the line's bytes with no terminator, and mOutputLength gives its
    // size. If malloc fails, the note is left with no output.
    mOutput = static_cast<unsigned char*>(malloc(line.size()));
    if (!mOutput) return;
    memcpy(mOutput, line.data(), line.size());
    mOutputLength = SInt32(line.size());
}

SInt32 PPDXJobNote::PostScript(unsigned char* buffer)
{
    const char* text = GetNotes();
    // A note without text or keyword writes nothing and returns 0.
    if (!text || !Keyword()) return 0;
    // The output is built once and reused until SetNotes or Restore drops it.
    if (!mOutput) {
        // Only the first 511 bytes of the text go into the output: a 600-byte text is cut to 511,
        // while the whole text is still passed to DeliverBlock.
        const std::string sent(text, strnlen(text, kMaxSentText));
        if (mCode && mCodeLength > 0)
            InjectIntoOutput(sent.c_str());
        else
            BuildPDLString(sent.c_str());
    }
    return DeliverBlock(buffer, mOutput, mOutputLength, text);
}

CFStringRef PPDXJobNote::GetCurrentControlValueString()
{
    const char* text = GetNotes();
    if (!text) text = "";
    // The caller owns the result. When the application encoding cannot convert the text, Latin-1
    // is tried instead.
    CFStringRef value = CFStringCreateWithCString(kCFAllocatorDefault, text, GetApplicationTextEncoding());
    if (!value) value = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingISOLatin1);
    return value;
}

void PPDXJobNote::SetCurrentControlWithCFString(CFStringRef value)
{
    std::string converted;
    if (value) {
        const CFStringEncoding encoding = GetApplicationTextEncoding();
        // The buffer holds the longest encoding of every character plus the terminator. A null
        // value or a failed conversion leaves the text empty, so SetNotes clears the note.
        CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(value), encoding) + 1;
        std::unique_ptr<char[]> buffer(new char[size_t(size)]);
        if (CFStringGetCString(value, buffer.get(), size, encoding)) converted = buffer.get();
    }
    SetNotes(converted.c_str());
}
