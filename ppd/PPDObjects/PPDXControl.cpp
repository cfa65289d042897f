/*
 * Implements what every control shares: it owns the flag words (heap CStrings), the malloc'ed raw
 * code and a cached injected output, saves them as settings items, and answers PostScript under a
 * two-call size protocol. A control's bytes come either from Inject, which puts its escaped value
 * in place of each "<keyword>" in the code (InjectIntoOutput keeps that result in mOutput until
 * DropOutput), or from GeneratePSOutputData, which frames a feature block. DeliverBlock and
 * DeliverBytes answer the size when the buffer is null and record it in mGranted. A later writing
 * call writes only when its bytes fit that grant.
 */
#include "PPDObjects/PPDXControl.h"

#include "PPDObjects/ListCursor.h"
#include "PPDObjects/PPDXSettingsItems.h"
#include "PPDObjects/PostScriptText.h"

#include <cstdlib>
#include <cstring>
#include <string>

using namespace PPDXItem;

const char* const kCommand = "Command";
const char* const kSpooler = "Spooler";
const char* const kSetup = "Setup";
const char* const kMacJobnote = "MacKJN";
const char* const kMacVantel = "MacVT";

const char* const kInvalidKeywords[kInvalidKeywordCount] = {
    "*QvTinctor",
    "*Qv_PROP_COLORMODE",
    "*Qv_PROP_ZQ_PURE_BLACK",
    "*Qv_PROP_ZQ_OVER_PRINT",
    "*Qv_PROP_ZQ_RGB_SEPARATION",
    "*Qv_PROP_ZQ_SOURCE_PROFILES",
    "*Qv_PROP_ZQ_SIMULATION",
    "*Qv_PROP_ZQ_SPOTCOLORS",
    "*Qv_PROP_ZQ_OUTPUT_PROFILE",
    "*Qv_PROP_ZQ_SIM_SPEED",
    "*Qv_PROP_ZQ_COLOR_SMART",
    "*Qv_PROP_ZQ_GAMMA",
    "*Qv_PROP_ZQ_WHITEPOINT",
    "*Qv_PROP_ZQ_PHOSPHORS",
    "*Qv_PROP_ZQ_CRD",
    "*Qv_PROP_ZQ_CRD_IMAGES",
    "*Qv_PROP_ZQ_CRD_GRAPHICS",
    "*Qv_PROP_ZQ_CRD_TEXT",
    "*Qv_PROP_ZQ_CRD_IMAGES_HT",
    "*Qv_PROP_ZQ_CRD_GRAPHICS_HT",
    "*Qv_PROP_ZQ_CRD_TEXT_HT",
    "*Qv_LOCAL_PROP_FIRSTPAGESOURCE",
    "*Qv_LOCAL_PROP_FIRSTPAGEMEDIA",
    "*Qv_LOCAL_PROP_BACKPAGESOURCE",
    "*Qv_LOCAL_PROP_BACKPAGEMEDIA",
    "*Qv_PROP_WATERMARK_FIRSTPAGEONLY",
    "*Qv_PROP_WATERMARK_FOREGROUND",
    "*Qv_PROP_WATERMARK_OUTLINE",
    "*Qv_PROP_WATERMARK",
    "*Qv_PROP_LOCAL_QvLANDSCAPE",
};

namespace {

const char kBeginFeature[] = "%%BeginFeature: ";
const char kEndFeature[] = "%%EndFeature\n";

// Flag slots hold CString pointers; a null slot gives null, which is also how FirstControlFlag and
// NextControlFlag signal the end of the list.
const char* FlagText(void* word)
{
    return word ? static_cast<const char*>(*static_cast<CString*>(word)) : nullptr;
}

// Folds only ASCII A to Z and consults no locale, so placeholder matching does not depend on the
// user's settings.
char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Reads pattern.size() bytes at at without a bound, so the caller must make sure that many bytes
// remain.
bool MatchesIgnoringCase(const unsigned char* at, const std::string& pattern)
{
    for (size_t i = 0; i < pattern.size(); ++i)
        if (AsciiLower(char(at[i])) != AsciiLower(pattern[i])) return false;
    return true;
}

} // namespace

PPDXControl::PPDXControl()
    : mKind(kNoControl), mOrder(0), mFlagCursor(), mCode(nullptr), mCodeLength(0), mOutput(nullptr),
      mOutputLength(0), mGranted(0)
{
}

PPDXControl::PPDXControl(const char* keyword, CFStringRef displayName, PointerList& flags,
                         unsigned char* code, const SInt32& codeLength, const bool& visible)
    : PPDXElement(keyword, displayName, visible), mKind(kNoControl), mOrder(0), mFlagCursor(), mCode(code),
      mCodeLength(codeLength), mOutput(nullptr), mOutputLength(0), mGranted(0)
{
    mFlags.MoveFrom(flags);
}

PPDXControl::PPDXControl(Settings& settings, const SInt32& id)
    : PPDXElement(settings, id), mKind(kNoControl), mOrder(0), mFlagCursor(), mCode(nullptr), mCodeLength(0),
      mOutput(nullptr), mOutputLength(0), mGranted(0)
{
    ReadNumber16(settings, kOrder, id, mOrder);
    unsigned char* code = nullptr;
    SInt32 length = 0;
    // The code is kept only when the read succeeded; the buffer then belongs to the control and is
    // released with free in the destructor.
    if (ReadBytes(settings, kCode, id, code, length) == noErr) {
        mCode = code;
        mCodeLength = length;
    }
    // Save wrote each word followed by '|', so splitting on '|' and skipping empty pieces rebuilds
    // the list: "Command|Setup|" gives "Command" and "Setup", and an empty word is dropped.
    if (CString* words = ReadText(settings, kFlags, id)) {
        std::string all(*words);
        delete words;
        size_t start = 0;
        // The <= lets the piece after the last bar be read when the text does not end with '|'.
        while (start <= all.size()) {
            size_t bar = all.find('|', start);
            if (bar == std::string::npos) bar = all.size();
            if (bar > start) mFlags.PushBack(new CString(all.substr(start, bar - start).c_str()));
            start = bar + 1;
        }
    }
}

PPDXControl::~PPDXControl()
{
    for (PointerListItr it = mFlags.Begin(); it != mFlags.End(); ++it)
        delete static_cast<CString*>(*it);
    free(mCode);
    free(mOutput);
}

OSStatus PPDXControl::Save(Settings& settings, const SInt32& id)
{
    OSStatus status = PPDXElement::Save(settings, id);
    if (status != noErr) return status;
    if ((status = AddNumber16(settings, kOrder, id, mOrder)) != noErr) return status;
    if (mCode && mCodeLength > 0 && (status = AddBytes(settings, kCode, id, mCode, mCodeLength)) != noErr)
        return status;
    if (!mFlags.Empty()) {
        std::string words;
        for (PointerListItr it = mFlags.Begin(); it != mFlags.End(); ++it) {
            const char* word = FlagText(*it);
            // A null word is saved as empty, and the reading constructor then skips it.
            words += word ? word : "";
            words += '|';
        }
        status = AddText(settings, kFlags, id, words.c_str());
    }
    return status;
}

SInt32 PPDXControl::PostScript(unsigned char* buffer)
{
    return DeliverBytes(buffer, mCode, mCodeLength);
}

const char* PPDXControl::FirstControlFlag()
{
    return FlagText(CursorFirst<CString>(mFlags, mFlagCursor));
}

const char* PPDXControl::NextControlFlag()
{
    return FlagText(CursorNext<CString>(mFlags, mFlagCursor));
}

bool PPDXControl::FindControlFlag(const char* word)
{
    if (!word) return false;
    // This loop uses the shared cursor, so calling it inside a FirstControlFlag/NextControlFlag
    // loop moves that loop's position.
    for (const char* flag = FirstControlFlag(); flag; flag = NextControlFlag())
        if (strcmp(flag, word) == 0) return true;
    return false;
}

bool PPDXControl::ValidKeyword(const char* keyword)
{
    if (!keyword) return false;
    for (const char* invalid : kInvalidKeywords)
        if (strcmp(keyword, invalid) == 0) return false;
    return true;
}

SInt32 PPDXControl::GeneratePSOutputData(unsigned char* buffer, const unsigned char* code,
                                         const SInt32& codeLength, const char* option, bool frame)
{
    // Building into one string lets the same code answer the length (null buffer) and produce the
    // bytes, so the two calls of the size protocol agree as long as their inputs agree.
    std::string block;
    if (frame) {
        block = kBeginFeature;
        // Example: keyword "*Duplex", option "None" and code "X\n" give "%%BeginFeature: *Duplex
        // None\nX\n%%EndFeature\n".
        block += ScrubCommentText(Keyword());
        block += ' ';
        block += ScrubCommentText(option);
        block += '\n';
    }
    // The code is appended as raw bytes, so embedded NULs are kept; without code, a lone newline
    // puts the end comment on its own line.
    if (code && codeLength > 0)
        block.append(reinterpret_cast<const char*>(code), size_t(codeLength));
    else
        block += '\n';
    if (frame) block += kEndFeature;
    // The buffer must hold block.size() bytes, and no terminator is written.
    if (buffer) memcpy(buffer, block.data(), block.size());
    return SInt32(block.size());
}

SInt32 PPDXControl::Inject(const char* keyword, const unsigned char* code, SInt32 codeLength,
                           const char* value, unsigned char*& result)
{
    result = nullptr;
    const std::string placeholder = std::string("<") + (keyword ? keyword : "") + ">";
    const std::string escaped = EscapePostScriptString(value, value ? strlen(value) : 0);
    std::string out;
    SInt32 i = 0;
    while (code && i < codeLength) {
        // The size test keeps the comparison inside the code. Example: code "(<X>) show" with
        // keyword "x" becomes "(" plus the escaped value plus ") show", because the match ignores
        // case and i jumps past the three placeholder bytes.
        if (codeLength - i >= SInt32(placeholder.size()) && MatchesIgnoringCase(code + i, placeholder)) {
            out += escaped;
            i += SInt32(placeholder.size());
        } else {
            out += char(code[i++]);
        }
    }
    // One extra byte holds a NUL so the result can serve as a C string; the length answered leaves
    // it out.
    result = static_cast<unsigned char*>(malloc(out.size() + 1));
    if (!result) return -1;
    memcpy(result, out.c_str(), out.size() + 1);
    return SInt32(out.size());
}

SInt32 PPDXControl::DeliverBlock(unsigned char* buffer, const unsigned char* code, SInt32 codeLength,
                                 const char* option)
{
    if (!Keyword()) return 0;
    // The length is always computed first, so a writing call is checked against the grant before
    // any byte is written.
    SInt32 length = GeneratePSOutputData(nullptr, code, codeLength, option, true);
    if (!buffer) {
        mGranted = length;
        return length;
    }
    // A block smaller than the grant is still written in full; only a larger one is refused.
    if (!Fits(length)) return 0;
    return GeneratePSOutputData(buffer, code, codeLength, option, true);
}

SInt32 PPDXControl::DeliverBytes(unsigned char* buffer, const unsigned char* bytes, SInt32 length)
{
    // A length of 0 or less is answered as it is on both calls and leaves the grant unchanged.
    if (length <= 0) return length;
    if (!bytes) return 0;
    if (!buffer) {
        mGranted = length;
        return length;
    }
    if (!Fits(length)) return 0;
    memcpy(buffer, bytes, size_t(length));
    return length;
}

bool PPDXControl::InjectIntoOutput(const char* value)
{
    // An existing output is kept even when value differs, so a new value appears only after
    // DropOutput.
    if (!mOutput && mCode && mCodeLength > 0) {
        SInt32 length = Inject(Keyword(), mCode, mCodeLength, value, mOutput);
        // When Inject fails (answer -1, result null), the length is set to 0 instead of -1.
        mOutputLength = mOutput ? length : 0;
    }
    return mOutput != nullptr;
}

void PPDXControl::DropOutput()
{
    free(mOutput);
    mOutput = nullptr;
    mOutputLength = 0;
}
