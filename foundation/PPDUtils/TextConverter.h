// TextConverter: turns PPD translation strings (declared encoding, hexadecimal substrings such
// as <E9>) into CFStrings and back into C strings, and converts text in place between two
// encodings, on the Text Encoding Conversion Manager.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <CoreServices/TextEncodingConverter.h>

#include <string>

// Malformed hexadecimal substring in a PPD string, or an empty text to convert.
enum : OSStatus { kTextConverterMalformedHex = 5000 };

class TextConverter
{
public:
    // The PPD model lives in a higher layer: these forms read its "*LanguageEncoding" and
    // "*LanguageVersion" texts (LanguageEncoding(), LanguageVersion(): C text or null) where
    // the caller knows the model. The destination is the system script's encoding unless given.
    template <class PPD>
    explicit TextConverter(PPD* ppd)
        : TextConverter(ppd ? static_cast<const char*>(ppd->LanguageEncoding()) : nullptr,
                        ppd ? static_cast<const char*>(ppd->LanguageVersion()) : nullptr, GetCurrentEncoding())
    {}
    template <class PPD>
    TextConverter(PPD* ppd, const TextEncoding& destination)
        : TextConverter(ppd ? static_cast<const char*>(ppd->LanguageEncoding()) : nullptr,
                        ppd ? static_cast<const char*>(ppd->LanguageVersion()) : nullptr, destination)
    {}
    // From the two language texts of a PPD (either may be null).
    TextConverter(const char* languageEncoding, const char* languageVersion, const TextEncoding& destination);
    // Both encodings given, no language version.
    TextConverter(const TextEncoding& source, const TextEncoding& destination);
    virtual ~TextConverter();
    TextConverter(const TextConverter&) = delete;
    TextConverter& operator=(const TextConverter&) = delete;

    // Makes the converter from source to destination; valid when that succeeds.
    OSStatus Create();
    bool ValidConverter() const { return mValid; }
    TextEncoding GetOutputEncoding() const { return mDestinationEncoding; }
    OSStatus Status() const { return mStatus; }

    // The system script's text encoding.
    static TextEncoding GetCurrentEncoding();
    // The encoding of a "*LanguageEncoding" name; 65535 for a name it does not know.
    static TextEncoding LanguageStringToEncoding(const char* name);
    template <class PPD>
    static TextEncoding GetPPDEncoding(PPD* ppd)
    {
        return LanguageStringToEncoding(ppd ? static_cast<const char*>(ppd->LanguageEncoding()) : nullptr);
    }

    // A new CFString (the caller releases it) of a PPD string in the source encoding, with its
    // hexadecimal substrings decoded; the second argument is not used.
    CFStringRef ConvertToCFString(const char* text, long unused = 0);
    // The string in the system encoding, or "Translation Error" (cut to size - 1) when it
    // can't be converted; a size of 0 writes nothing.
    static void CFStringToCstring(CFStringRef string, char* buffer, long size);
    // Converts the text in place from the source to the destination encoding (at most
    // bufferSize - 1 bytes and a terminator).
    OSStatus Convert(char* text, long bufferSize);

    // Copies text to out with every <hex> substring replaced by its bytes; answers the bytes
    // written, terminator included (never more than the text's). A malformed substring sets
    // status to 5000 and copies the rest unchanged.
    static long DehexBufferFill(const char* text, char* out, OSStatus& status);
    // The next character inside a hexadecimal substring, skipping blanks and line ends.
    static char nextHexChar(const char** p);
    // The value of a hexadecimal digit, 0 for any other character.
    static short toShort(char c);
    // Decodes the text's hexadecimal substrings and converts it into outHandle (grown as
    // needed); outLength gets the converted length. 5000 for an empty text or a malformed
    // substring.
    OSStatus ppdStringConvert(const char* text, Handle outHandle, long* outLength);
    // Runs the converter over the input into the handle (made at least 32 bytes), growing it by
    // its first size whenever the output is full, then flushes the converter.
    OSStatus convertText(TECObjectRef converter, const char* input, ByteCount inputLength, Handle outputHandle,
                         ByteCount* read, ByteCount* written);
    // Grows the handle by growBy bytes, keeping the write position's offset.
    OSStatus resetOutputHandle(Handle handle, char** writePointer, unsigned long growBy);

private:
    void DisposeConverter(TECObjectRef& converter);

    TextEncoding mSourceEncoding;
    TextEncoding mDestinationEncoding;
    TECObjectRef mConverter;
    OSStatus mStatus;
    bool mValid;
    TECObjectRef mToUnicodeConverter;
    TextEncoding mToUnicodeEncoding;
    std::string mLanguageVersion;
};
