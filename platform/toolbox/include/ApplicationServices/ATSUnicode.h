// ATSUI of the headless toolbox: styles (font, size, bold, italic, underline, condensed,
// extended) and text layouts measured with the fixed metrics of HIToolbox/TextMetrics.h.
//
// Contract: a style starts at 12 points plain; ATSUSetAttributes copies each value whose size
// matches its tag (Fixed for the size, Boolean for the faces, ATSUFontID for the font) and answers
// paramErr for any other size or tag. A layout measures its text in the style of its first run;
// its width is the width of the characters laid out, its ascent and descent those of the size.
#pragma once

#include <HIToolbox/HIToolboxBase.h>

typedef struct OpaqueATSUStyle* ATSUStyle;
typedef struct OpaqueATSUTextLayout* ATSUTextLayout;
typedef UInt32 ATSUAttributeTag;
typedef void* ATSUAttributeValuePtr;
typedef const void* ConstATSUAttributeValuePtr;
typedef UInt32 ATSUFontID;
typedef Fixed ATSUTextMeasurement;
typedef unsigned long UniCharArrayOffset;
typedef SInt16 FMFontFamily;

enum : ATSUAttributeTag {
    kATSUQDBoldfaceTag = 256,
    kATSUQDItalicTag = 257,
    kATSUQDUnderlineTag = 258,
    kATSUQDCondensedTag = 259,
    kATSUQDExtendedTag = 260,
    kATSUFontTag = 261,
    kATSUSizeTag = 262,
    kATSUColorTag = 263,
};

enum : UniCharArrayOffset {
    kATSUFromTextBeginning = 0xFFFFFFFFUL,
};
enum : UniCharCount {
    kATSUToTextEnd = 0xFFFFFFFFUL,
};
enum : ATSUTextMeasurement {
    kATSUUseGrafPortPenLoc = SInt32(0x80000000),
};
enum : FMFontFamily {
    kInvalidFontFamily = -1,
};

inline Fixed Long2Fix(SInt32 x) { return Fixed(UInt32(x) << 16); }
inline SInt32 Fix2Long(Fixed x) { return x >> 16; }

extern "C" {

OSStatus ATSUCreateStyle(ATSUStyle* oStyle);
OSStatus ATSUDisposeStyle(ATSUStyle iStyle);
OSStatus ATSUSetAttributes(ATSUStyle iStyle, ItemCount iAttributeCount, const ATSUAttributeTag iTag[],
                           const ByteCount iValueSize[], const ATSUAttributeValuePtr iValue[]);
OSStatus ATSUGetAttribute(ATSUStyle iStyle, ATSUAttributeTag iTag, ByteCount iExpectedValueSize,
                          ATSUAttributeValuePtr oValue, ByteCount* oActualValueSize);

OSStatus ATSUCreateTextLayoutWithTextPtr(const UniChar* iText, UniCharArrayOffset iTextOffset, UniCharCount iTextLength,
                                         UniCharCount iTextTotalLength, ItemCount iNumberOfRuns,
                                         const UniCharCount iRunLengths[], ATSUStyle iStyles[],
                                         ATSUTextLayout* oTextLayout);
OSStatus ATSUDisposeTextLayout(ATSUTextLayout iTextLayout);
OSStatus ATSUGetUnjustifiedBounds(ATSUTextLayout iTextLayout, UniCharArrayOffset iLineStart,
                                  UniCharCount iLineLength, ATSUTextMeasurement* oTextBefore,
                                  ATSUTextMeasurement* oTextAfter, ATSUTextMeasurement* oAscent,
                                  ATSUTextMeasurement* oDescent);
// The image rectangle with its baseline at (x, y) (kATSUUseGrafPortPenLoc: 0).
OSStatus ATSUMeasureTextImage(ATSUTextLayout iTextLayout, UniCharArrayOffset iLineOffset, UniCharCount iLineLength,
                              ATSUTextMeasurement iLocationX, ATSUTextMeasurement iLocationY, Rect* oTextImageRect);

// Every font name answers family 0 (the metrics do not depend on the font); "" answers
// kInvalidFontFamily.
FMFontFamily FMGetFontFamilyFromName(ConstStr255Param iName);
// The font id is the family number.
OSStatus ATSUFONDtoFontID(SInt16 iFONDNumber, Style iFONDStyle, ATSUFontID* oFontID);
}
