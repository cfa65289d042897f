// PPDX: the abstract root of a parsed PPD model: the file, the parse errors, the standard header
// values and the text converter they declare, a reference count, the check of the file's
// "*PCFileName" against the names a panel accepts, and the tokenizer and string readers the
// parser is built on.
#pragma once

#include "CString.h"
#include "PPDErrors/PPDXErrors.h"
#include "PPDFile/PPDFile.h"
#include "PPDFile/PPDFileStream.h"
#include "Settings.h"

#include <CoreFoundation/CoreFoundation.h>
#include <CoreServices/TextCommon.h>

class TextConverter;

// The bytes that end a token: CR, LF and the delimiters. Made when the program is compiled, from
// a string constant, as the tokenizer looks at every byte of a PPD through one.
class TokenStops
{
public:
    consteval TokenStops(const char* delimiters) : mStop{}
    {
        mStop[static_cast<unsigned char>('\n')] = mStop[static_cast<unsigned char>('\r')] = true;
        for (const char* d = delimiters; d && *d; ++d)
            mStop[static_cast<unsigned char>(*d)] = true;
    }
    bool operator[](unsigned char c) const { return mStop[c]; }

private:
    bool mStop[256];
};

class PPDX
{
public:
    // Buffer sizes of the parser: a token or line (255 bytes and a terminator), a quoted value, a
    // PostScript string.
    static constexpr unsigned long kTokenSize = 256;
    static constexpr unsigned long kQuotedSize = 256;
    static constexpr unsigned long kPostScriptSize = 4096;

    // No file.
    PPDX();
    // The file at the URL (or the FSSpec). With accepted names, the printer name is valid
    // only when the file's "*PCFileName" is one of them; the array is borrowed for the check only.
    PPDX(CFURLRef url, CFArrayRef acceptedNames);
    PPDX(const FSSpec& spec, CFArrayRef acceptedNames);
    virtual ~PPDX();
    PPDX(const PPDX&) = delete;
    PPDX& operator=(const PPDX&) = delete;

    // The count starts at 0; Release deletes the model when it reaches 0 or below and then
    // answers true.
    virtual PPDX* Retain();
    virtual bool Release();
    virtual void Parse() = 0;
    // The standard header keywords; any other keyword is ignored. Never an error (null).
    virtual PPDXErrorObj* ParsePSKeywords(PPDStream& line, const char* keyword);

    // The header passed and no recorded error is fatal (with all errors fatal: no error at all).
    bool IsValidPPD() const;
    bool IsValidPrinterName() const { return mPrinterNameValid; }
    PPDXErrors* GetErrors() const { return mErrors; }
    // What the parser changed to make a control usable (a default moved onto its limits or its
    // options), a record a control with its line; never null, never fatal.
    PPDXErrors* GetWarnings() { return &mWarnings; }
    void AllErrorsFatal(const bool& all) { mAllErrorsFatal = all; }

    // Header values as C text, null when absent.
    const char* FormatVersion() const { return Text(mFormatVersion); }
    const char* FileVersion() const { return Text(mFileVersion); }
    const char* PCFileName() const { return Text(mPCFileName); }
    const char* LanguageVersion() const { return Text(mLanguageVersion); }
    const char* LanguageEncoding() const { return Text(mLanguageEncoding); }
    const char* ModelName() const { return Text(mModelName); }
    // The converter's output encoding, 0 without a converter.
    TextEncoding GetStringTextEncoding() const;
    PPDFile* File() const { return mFile; }

    // The next token of the stream: it ends at the end, at LF, at a CR not followed by LF, or at
    // a byte of the delimiters (consumed, not stored); at most 255 bytes are stored. False for
    // an empty token (token ""). With strip, leading and trailing blanks and tabs go.
    static bool NextToken(PPDStream& stream, char* token, const TokenStops& delimiters, bool strip);
    static void StripLeadingWhiteSpace(char* text);
    static void StripTrailingWhiteSpace(char* text);
    // A quoted value into buffer (terminated, at most size - 1 bytes). Reads on from the file
    // being parsed when the value isn't closed on its line; it keeps only its first line. Answers
    // 0 for an empty value, else its length + 1 (size - 1 when cut, the bytes so far when the
    // value ends without a closing quote).
    SInt32 GetQuotedString(PPDStream& stream, char* buffer, const unsigned long& size);
    // A PostScript string, possibly over several lines, into buffer (not terminated) with a line
    // feed appended; 0 when the stream holds no quote or the string is empty. A string that
    // doesn't fit is cut to size bytes, the last a line feed.
    SInt32 GetPostscriptString(PPDStream& stream, char* buffer, const unsigned long& size);
    // Everything after the first "/" of text into out (at least 256 bytes; cut to 255); always 0.
    static SInt32 ParseMainKeyword(const char* text, char* out);

    // The header items of a saved model; false when one can't be written.
    bool Save(Settings& settings);
    // The header of a saved model, the file opened through the URL; false (nothing restored)
    // for a store that holds no saved model.
    bool BuildFromSettings(Settings& settings, CFURLRef url);

    // True without accepted names; otherwise the check of the given file, or of the URL's file.
    static bool ValidateFileName(CFURLRef url, CFArrayRef acceptedNames, PPDFile* file);
    // Whether an accepted name occurs in the 32 bytes after "*PCFileName" and its blanks, within
    // the file's first 4096 bytes.
    static bool ValidateAgainstPCFilename(CFArrayRef acceptedNames, PPDFile* file);

protected:
    void Build(CFURLRef url);
    void Build(const FSSpec& spec);

    // Adds the record to the error list; answers whether parsing must stop (a fatal record, or
    // every record while all errors are fatal).
    bool RecordError(PPDXErrorObj* error);
    static PPDXErrorObj* NewError(short code, const char* keyword, bool fatal);
    // Adds a warning about the keyword, met at the line (from 1).
    void RecordWarning(short code, const char* keyword, long line);
    // The number of the line read last; 0 outside a parse.
    long LineRead() const { return mStream ? mStream->LineNumber() : 0; }
    bool StopParsing() const { return mStopParsing; }

    // The next line of the file being parsed. A line over 254 characters records error 37 (with
    // its line) and is passed over. Once a read fails (the end of the file, or a stop after an
    // error while all errors are fatal) every later read fails too.
    bool ReadLine(char* line);
    // A new CFString of a PPD display text through the converter; null without a converter.
    CFStringRef CreateDisplayText(const char* text);
    // Replaces the converter once both language values are known.
    void RemakeConverter();
    // Reads the rest of the line into target when there is any.
    bool ReplaceWithRest(PPDStream& line, CString*& target);

    bool mHeaderValid;
    bool mPrinterNameValid;
    PPDFile* mFile;
    PPDXErrors* mErrors;
    bool mAllErrorsFatal;
    CString* mFormatVersion;
    CString* mFileVersion;
    CString* mPCFileName;
    CString* mLanguageVersion;
    CString* mLanguageEncoding;
    CString* mModelName;
    TextConverter* mConverter;
    PPDFileStream* mStream; // the file being parsed, only while Parse runs
    CFArrayRef mAcceptedNames; // borrowed, only during construction
    SInt32 mReferences;

private:
    static const char* Text(const CString* string) { return string ? static_cast<const char*>(*string) : nullptr; }
    // Reads a quoted value into target when the reader answers non-zero.
    void ReplaceWithQuoted(PPDStream& line, CString*& target);

    bool mStopParsing;
    bool mStreamEnded;
    PPDXErrors mWarnings;
};
