/*
 * Holds the parts of a PPD model that every dialect shares. Construction opens the file and, when
 * accepted names are given, checks its "*PCFileName" before any parsing; Retain and Release keep a
 * count that deletes the model. While a subclass's Parse runs, mStream points at the file, and
 * ReadLine, GetQuotedString and GetPostscriptString read on through it for values that span lines;
 * outside a parse they read nothing. ParsePSKeywords keeps the header values and rebuilds the text
 * converter once both language values are known, and RecordError collects errors and latches the
 * flag that ends the parse.
 */
#include "PPDX/PPDX.h"

#include "BoyerMoore.h"
#include "PPDUtils/TextConverter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Used both to compare keyword tokens and as the Boyer-Moore pattern; sizeof minus 1 is its length
// without the terminator.
constexpr char kPCFileNameKeyword[] = "*PCFileName";
// The bytes of the file that the name check reads, and the window in which a name must lie.
constexpr unsigned long kNameCheckBytes = 4096;
constexpr long kNameWindow = 32;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

// The printer name counts as valid until a check says otherwise, so a model built without accepted
// names passes.
PPDX::PPDX()
    : mHeaderValid(false), mPrinterNameValid(true), mFile(nullptr), mErrors(nullptr), mAllErrorsFatal(false),
      mFormatVersion(nullptr), mFileVersion(nullptr), mPCFileName(nullptr), mLanguageVersion(nullptr),
      mLanguageEncoding(nullptr), mModelName(nullptr), mConverter(nullptr), mStream(nullptr),
      mAcceptedNames(nullptr), mReferences(0), mStopParsing(false), mStreamEnded(false)
{
}

PPDX::PPDX(CFURLRef url, CFArrayRef acceptedNames) : PPDX()
{
    mAcceptedNames = acceptedNames;
    Build(url);
}

PPDX::PPDX(const FSSpec& spec, CFArrayRef acceptedNames) : PPDX()
{
    mAcceptedNames = acceptedNames;
    Build(spec);
}

PPDX::~PPDX()
{
    // Both lists own their records, so each record is deleted before its list; mWarnings is a
    // member, so only its records are freed here.
    delete mFile;
    if (mErrors) {
        for (PPDXErrorObj* error = mErrors->First(); error; error = mErrors->Next())
            delete error;
        delete mErrors;
    }
    for (PPDXErrorObj* warning = mWarnings.First(); warning; warning = mWarnings.Next())
        delete warning;
    for (CString* text : {mFormatVersion, mFileVersion, mPCFileName, mLanguageVersion, mLanguageEncoding, mModelName})
        delete text;
    delete mConverter;
}

void PPDX::Build(CFURLRef url)
{
    FSSpec spec;
    URLToFSSpec(url, spec);
    Build(spec);
}

void PPDX::Build(const FSSpec& spec)
{
    // The name check opens and closes the file's data fork itself, so it needs the file object
    // made on the line before.
    mErrors = new PPDXErrors;
    mFile = new PPDFile(spec);
    if (mAcceptedNames) {
        mPrinterNameValid = ValidateAgainstPCFilename(mAcceptedNames, mFile);
        // Borrowed from the caller's printer list: never released here.
        mAcceptedNames = nullptr;
    }
}

PPDX* PPDX::Retain()
{
    ++mReferences;
    return this;
}

// Example: after two Retain calls the count is 2; the first Release leaves 1 and answers false,
// and the second reaches 0, deletes and answers true. A Release without any Retain deletes at
// once.
bool PPDX::Release()
{
    if (--mReferences > 0) return false;
    delete this;
    return true;
}

bool PPDX::IsValidPPD() const
{
    if (!mHeaderValid) return false;
    if (!mErrors) return true;
    // With all errors fatal, any recorded error, fatal or not, makes the file invalid; otherwise
    // only a record marked fatal does.
    if (mAllErrorsFatal) return mErrors->Empty();
    for (PPDXErrorObj* error = mErrors->First(); error; error = mErrors->Next())
        if (error->IsFatal()) return false;
    return true;
}

TextEncoding PPDX::GetStringTextEncoding() const
{
    return mConverter ? mConverter->GetOutputEncoding() : 0;
}

// Reads the stream's bytes in place rather than through GetChar, and leaves mCurrent just after
// the stop byte it consumed.
bool PPDX::NextToken(PPDStream& stream, char* token, const TokenStops& stop, bool strip)
{
    if (!token) return false;
    // GetChar's rules, scanned directly; at most 255 bytes are stored.
    unsigned long count = 0;
    bool endedAtLineFeed = false;
    const char* p = stream.mCurrent;
    const char* const end = stream.mEnd;
    // Example: with 1000 bytes left, limit is 255 bytes ahead. A 300-byte word yields its first
    // 255 bytes, with status good and mCurrent at byte 256, so the next call goes on with the same
    // word.
    const char* const limit = end - p > long(kTokenSize - 1) ? p + (kTokenSize - 1) : end;
    // The status is reset on each call and becomes end of data only when the scan reached the
    // stream's end.
    stream.mStatus = PPDStream::kGood;
    for (;;) {
        // Found first, then copied at once: every line's keyword comes through here.
        const char* const run = p;
        while (p < limit && !stop[static_cast<unsigned char>(*p)])
            ++p;
        if (p != run) memcpy(token + count, run, size_t(p - run)); // an empty stream has no bytes at all
        count += size_t(p - run);
        if (p >= limit) {
            if (p >= end) stream.mStatus = PPDStream::kEndOfData;
            break;
        }
        const char c = *p++;
        if (c == '\n') {
            endedAtLineFeed = true;
            break;
        }
        // A CR LF pair is stored up to the LF, which then ends the token; any other stop byte
        // (a CR alone, a delimiter) ends it here.
        if (c != '\r' || p >= end || *p != '\n') break;
        token[count++] = c;
    }
    stream.mCurrent = p;
    // The CR kept from a CR LF pair is dropped here, so "abc\r\n" gives "abc".
    if (endedAtLineFeed && count > 0 && token[count - 1] == '\r') --count;
    token[count] = '\0';
    // The stop byte was consumed even when nothing was stored, so a delimiter at the start answers
    // false and moves past it. The emptiness test comes before stripping: a token of only blanks
    // answers true and is left empty.
    if (count == 0) return false;
    if (strip) {
        while (count > 0 && IsBlank(token[count - 1]))
            token[--count] = '\0';
        unsigned long skip = 0;
        while (skip < count && IsBlank(token[skip]))
            ++skip;
        // count - skip + 1 moves the terminator along with the text.
        if (skip) memmove(token, token + skip, count - skip + 1);
    }
    return true;
}

void PPDX::StripLeadingWhiteSpace(char* text)
{
    if (!text) return;
    size_t skip = 0;
    while (IsBlank(text[skip]))
        ++skip;
    if (skip) memmove(text, text + skip, strlen(text + skip) + 1);
}

void PPDX::StripTrailingWhiteSpace(char* text)
{
    if (!text) return;
    size_t length = strlen(text);
    while (length > 0 && IsBlank(text[length - 1]))
        text[--length] = '\0';
}

bool PPDX::ReadLine(char* line)
{
    // The line is emptied first, so a caller sees an empty line whenever this answers false.
    line[0] = '\0';
    if (mStreamEnded || !mStream) return false;
    while (!mStream->GetLine(line)) {
        // A line over the dialect's limit is listed with its number and passed over; reading
        // goes on after it unless errors stop the parse.
        if (!mStream->LineTooLong() || RecordError(NewError(kPPDErrLineTooLong, nullptr, false))) {
            line[0] = '\0';
            // Any failure other than an over-long line, such as the end of the file, ends reading
            // at once. mStreamEnded latches, so later calls fail without touching the stream.
            mStreamEnded = true;
            return false;
        }
    }
    return true;
}

SInt32 PPDX::GetQuotedString(PPDStream& stream, char* buffer, const unsigned long& size)
{
    // A one-byte buffer can hold only the terminator, and no byte is read from the stream.
    if (!buffer || size < 2) {
        if (buffer && size == 1) buffer[0] = '\0';
        return 0;
    }
    const unsigned long last = size - 1;
    unsigned long count = 0;
    // Stores one byte; false once the buffer is full (and then terminated).
    auto store = [&](char byte) {
        // Example with size 256: last is 255. Storing the 255th byte makes count 255, so
        // buffer[255] becomes the terminator and the caller answers 255, that is size - 1.
        buffer[count++] = byte;
        if (count < last) return true;
        buffer[last] = '\0';
        return false;
    };
    char c;
    bool opened = false;
    // Bytes before the opening quote on this stream are skipped. With no quote at all, the value
    // is looked for on the following lines.
    while (!opened && stream.GetChar(c))
        opened = c == '"';
    if (opened) {
        while (stream.GetChar(c)) {
            if (c == '"') {
                buffer[count] = '\0';
                // Example: "4.3" stores 3 bytes and answers 4; an empty pair of quotes answers 0.
                return count ? SInt32(count + 1) : 0;
            }
            if (!store(c)) return SInt32(last);
        }
    }
    // The value goes on (or, without its opening quote, starts) on the following lines; its
    // text ends at the first line break, which is stored as a terminator.
    char line[kTokenSize];
    for (;;) {
        // A keyword line ends the value without a closing quote. That line has already been read,
        // so the parse loop never sees it.
        if (!ReadLine(line) || line[0] == '*') {
            buffer[count] = '\0';
            return SInt32(count);
        }
        // Empty lines add nothing, not even a line-break terminator.
        if (!line[0]) continue;
        // Example: a quote and ab, then a line cd followed by a quote, stores a, b, a terminator,
        // c and d: 5 bytes, answer 6, and the C text is "ab".
        if (!store('\0')) return SInt32(last);
        for (const char* p = line; *p; ++p) {
            if (*p == '"') {
                buffer[count] = '\0';
                return SInt32(count + 1);
            }
            if (!store(*p)) return SInt32(last);
        }
    }
}

SInt32 PPDX::GetPostscriptString(PPDStream& stream, char* buffer, const unsigned long& size)
{
    // Unlike GetQuotedString, the opening quote must be on this stream; otherwise this answers 0
    // and reads no line.
    if (!buffer || size < 2) return 0;
    const unsigned long last = size - 1;
    char c;
    bool opened = false;
    while (!opened && stream.GetChar(c))
        opened = c == '"';
    if (!opened) return 0;

    unsigned long count = 0;
    // Stores one byte; false once the string is cut, with the last byte a line feed.
    auto store = [&](char byte) {
        // Example with size 4096: after 4095 bytes, buffer[4095] becomes a line feed and count is
        // set to 4096, which every caller of store then answers.
        buffer[count++] = byte;
        if (count < last) return true;
        buffer[last] = '\n';
        count = size;
        return false;
    };
    while (stream.GetChar(c)) {
        if (c == '"') {
            // An empty string answers 0; any other closed string gets a line feed appended.
            if (count == 0) return 0;
            buffer[count++] = '\n';
            return SInt32(count);
        }
        if (!store(c)) return SInt32(count);
    }
    char line[kTokenSize];
    for (;;) {
        // At the end of the file, the string read so far is answered with its line feed, as if it
        // had been closed.
        if (!ReadLine(line)) {
            buffer[count++] = '\n';
            return SInt32(count);
        }
        if (!line[0]) continue;
        // Each further non-empty line is joined on with a line feed before it.
        if (!store('\n')) return SInt32(count);
        const char* p = line;
        if (line[0] == '*') {
            // "*%" lines are part of the code; any other keyword line ends the string.
            if (line[1] != '%') {
                buffer[count++] = '\n';
                return SInt32(count);
            }
            p += 2;
        }
        for (; *p; ++p) {
            // Anything after the closing quote on the same line is dropped.
            if (*p == '"') {
                buffer[count++] = '\n';
                return SInt32(count);
            }
            if (!store(*p)) return SInt32(count);
        }
    }
}

SInt32 PPDX::ParseMainKeyword(const char* text, char* out)
{
    if (!out) return 0;
    out[0] = '\0';
    const char* slash = text ? strchr(text, '/') : nullptr;
    if (slash) {
        const size_t length = std::min(strlen(slash + 1), size_t(kTokenSize - 1));
        memcpy(out, slash + 1, length);
        out[length] = '\0';
    }
    return 0;
}

void PPDX::ReplaceWithQuoted(PPDStream& line, CString*& target)
{
    char value[kQuotedSize];
    // An empty or missing value keeps the previous one.
    if (GetQuotedString(line, value, kQuotedSize) == 0) return;
    delete target;
    target = new CString(value);
}

bool PPDX::ReplaceWithRest(PPDStream& line, CString*& target)
{
    char value[kTokenSize];
    // Takes the rest of the line up to CR or LF, stripped of blanks; the TokenStops table is built
    // from the literal at compile time.
    if (!NextToken(line, value, "\n\r", true)) return false;
    delete target;
    target = new CString(value);
    return true;
}

void PPDX::RemakeConverter()
{
    // TextConverter is made from this model, so it is rebuilt whenever either language value
    // changes after both are known. Until then no converter exists, and CreateDisplayText answers
    // null.
    if (!mLanguageVersion || !mLanguageEncoding) return;
    delete mConverter;
    mConverter = new TextConverter(this);
}

PPDXErrorObj* PPDX::ParsePSKeywords(PPDStream& line, const char* keywordText)
{
    if (!keywordText) return nullptr;
    const std::string_view keyword(keywordText);
    if (keyword == kPCFileNameKeyword)
        ReplaceWithQuoted(line, mPCFileName);
    else if (keyword == "*FormatVersion")
        ReplaceWithQuoted(line, mFormatVersion);
    else if (keyword == "*FileVersion")
        ReplaceWithQuoted(line, mFileVersion);
    else if (keyword == "*LanguageVersion") {
        if (ReplaceWithRest(line, mLanguageVersion)) RemakeConverter();
    } else if (keyword == "*ModelName")
        ReplaceWithQuoted(line, mModelName);
    else if (keyword == "*LanguageEncoding") {
        if (ReplaceWithRest(line, mLanguageEncoding)) RemakeConverter();
    }
    return nullptr;
}

CFStringRef PPDX::CreateDisplayText(const char* text)
{
    if (!mConverter || !text) return nullptr;
    return mConverter->ConvertToCFString(text);
}

bool PPDX::RecordError(PPDXErrorObj* error)
{
    // Handlers answer null when a line is fine, so in that case this only reports the stop flag.
    if (!error) return mStopParsing;
    // A line of 0 means unset. During a parse, the record gets the number of the line read last;
    // records made outside a parse keep what they have.
    if (mStream && error->Line() == 0) error->SetLine(mStream->LineNumber());
    // Nothing here resets the stop flag once it is set.
    if (error->IsFatal() || mAllErrorsFatal) mStopParsing = true;
    // Without an error list, which only Build creates, the record is freed.
    if (mErrors)
        mErrors->Add(error);
    else
        delete error;
    return mStopParsing;
}

PPDXErrorObj* PPDX::NewError(short code, const char* keyword, bool fatal)
{
    return new PPDXErrorObj(code, CString(keyword), fatal);
}

void PPDX::RecordWarning(short code, const char* keyword, long line)
{
    PPDXErrorObj* warning = NewError(code, keyword, false);
    warning->SetLine(line);
    mWarnings.Add(warning);
}

bool PPDX::ValidateFileName(CFURLRef url, CFArrayRef acceptedNames, PPDFile* file)
{
    if (!acceptedNames) return true;
    if (file) return ValidateAgainstPCFilename(acceptedNames, file);
    PPDFile temporary(url);
    return ValidateAgainstPCFilename(acceptedNames, &temporary);
}

bool PPDX::ValidateAgainstPCFilename(CFArrayRef acceptedNames, PPDFile* file)
{
    if (!acceptedNames || !file || file->openDataFork(fsRdPerm) != noErr) return false;
    char bytes[kNameCheckBytes] = {};
    unsigned long read = kNameCheckBytes;
    const OSErr error = file->dataForkRead(bytes, &read);
    file->closeDataFork();
    // A file shorter than 4096 bytes may answer eofErr with fewer bytes read, and those bytes are
    // still searched.
    if ((error != noErr && error != eofErr) || read > kNameCheckBytes) return false;

    BoyerMoore search(kPCFileNameKeyword, short(sizeof kPCFileNameKeyword - 1), bytes, long(read));
    const long match = search.Search();
    if (match < 0) return false;
    // Example: the 11-byte keyword found at offset 100 gives start 112, past the keyword and the
    // one byte after it at 111; any blanks after that are skipped too.
    long start = match + long(sizeof kPCFileNameKeyword); // the keyword and the character after it
    while (start < long(read) && IsBlank(bytes[start]))
        ++start;
    if (start >= long(read)) return false;
    // Example: with 200 bytes read and start at 190, only 10 bytes are searched.
    const long window = std::min(kNameWindow, long(read) - start);

    const CFIndex count = CFArrayGetCount(acceptedNames);
    for (CFIndex i = 0; i < count; ++i) {
        const void* value = CFArrayGetValueAtIndex(acceptedNames, i);
        // Entries that aren't strings, or can't be made into a MacRoman Pascal string, are passed
        // over. The first name found anywhere in the window answers true.
        if (!value || CFGetTypeID(value) != CFStringGetTypeID()) continue;
        Str255 name;
        if (!CFStringGetPascalString(CFStringRef(value), name, sizeof name, kCFStringEncodingMacRoman)) continue;
        BoyerMoore nameSearch(reinterpret_cast<const char*>(name + 1), short(name[0]), bytes + start, window);
        if (nameSearch.Search() >= 0) return true;
    }
    return false;
}
