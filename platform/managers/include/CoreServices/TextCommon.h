// Text encodings (base, variant, format in one 32-bit value) and the Script Manager calls that
// answer the system's and the application's text encoding.
#pragma once

#include <MacTypes.h>

typedef UInt32 TextEncodingBase;
typedef UInt32 TextEncodingVariant;
typedef UInt32 TextEncodingFormat;
typedef UInt8* TextPtr;
typedef const UInt8* ConstTextPtr;

enum : TextEncodingBase {
    kTextEncodingMacRoman = 0,
    kTextEncodingUnicodeDefault = 0x0100,
    kTextEncodingISOLatin1 = 0x0201,
    kTextEncodingISOLatin2 = 0x0202,
    kTextEncodingISOLatin5 = 0x0209,
    kTextEncodingWindowsLatin1 = 0x0500,
    kTextEncodingUS_ASCII = 0x0600,
    kTextEncodingShiftJIS = 0x0A01,
    kTextEncodingUnknown = 0xFFFF,
};
enum : TextEncodingVariant {
    kTextEncodingDefaultVariant = 0,
    kUnicodeNoSubset = 0,
    kUnicodeCanonicalDecompVariant = 2,
    kUnicodeCanonicalCompVariant = 3,
};
enum : TextEncodingFormat {
    kTextEncodingDefaultFormat = 0,
    kUnicode16BitFormat = 0,
    kUnicodeUTF8Format = 2,
    kUnicode32BitFormat = 3,
};

enum : ScriptCode { smSystemScript = -1, smCurrentScript = -2 };
enum : SInt16 { kTextScriptDontCare = -128, kTextLanguageDontCare = -128, kTextRegionDontCare = -128 };

enum : OSStatus {
    kTextUnsupportedEncodingErr = -8738,
    kTextMalformedInputErr = -8739,
    kTextUndefinedElementErr = -8740,
};

extern "C" {

// base in bits 0-15, variant in bits 16-25, format in bits 26-31.
TextEncoding CreateTextEncoding(TextEncodingBase base, TextEncodingVariant variant, TextEncodingFormat format);
TextEncodingBase GetTextEncodingBase(TextEncoding encoding);
TextEncodingFormat GetTextEncodingFormat(TextEncoding encoding);

// The system script (smSystemScript or smCurrentScript; language, region and font are not
// looked at) gives the system encoding (CFStringGetSystemEncoding); other scripts answer
// paramErr.
OSStatus UpgradeScriptInfoToTextEncoding(ScriptCode textScript, LangCode textLanguage, RegionCode region,
                                         ConstStr255Param textFontName, TextEncoding* encoding);
// The application's text encoding (a process setting, MacRoman unless changed).
TextEncoding GetApplicationTextEncoding(void);
}
