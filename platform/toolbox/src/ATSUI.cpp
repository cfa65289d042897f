// ATSUI styles and text layouts measured with the fixed metrics.
#include "AtsuiStyle.h"
#include "ValueBytes.h"

#include <HIToolbox/TextMetrics.h>

#include <algorithm>
#include <string>

// The layout keeps its own copy of the selected text and a by-value copy of one style. Later
// changes to, or disposal of, the caller's buffer or style do not affect it.
struct OpaqueATSUTextLayout
{
    std::u16string text;
    // Only the first run's style is stored, so every measurement of the layout uses a single point
    // size and face.
    OpaqueATSUStyle style;
};

namespace {

// Copies one attribute value into a style field. A false answer from CopyIn becomes paramErr in
// ATSUSetAttributes.
template <class T>
bool Copy(ByteCount size, const void* value, T& field)
{
    return toolbox::detail::CopyIn(size, value, field);
}

// Hands a style field back to the caller, turning a failed copy into paramErr.
template <class T>
OSStatus Give(const T& field, ByteCount expected, void* out, ByteCount* actual)
{
    return toolbox::detail::CopyOut(field, expected, out, actual) ? OSStatus(noErr) : OSStatus(paramErr);
}

// Clamps the requested range to the text and measures only how many characters it covers. The
// width never depends on which characters they are, only on the count, point size and face.
SInt32 LineWidth(const OpaqueATSUTextLayout& layout, UniCharArrayOffset start, UniCharCount length)
{
    size_t from = start == kATSUFromTextBeginning ? 0 : std::min<size_t>(start, layout.text.size());
    // For example, with 10 characters, start 4 and length 20, the length is clamped to 6.
    // kATSUToTextEnd also gives 6.
    size_t count = length == kATSUToTextEnd ? layout.text.size() - from : std::min<size_t>(length, layout.text.size() - from);
    return toolbox::metrics::TextWidth(count, layout.style.PointSize(), layout.style.Face());
}

}  // namespace

extern "C" {

OSStatus ATSUCreateStyle(ATSUStyle* oStyle)
{
    if (!oStyle) return paramErr;
    *oStyle = new OpaqueATSUStyle;
    return noErr;
}

OSStatus ATSUDisposeStyle(ATSUStyle iStyle)
{
    delete iStyle;
    return noErr;
}

OSStatus ATSUSetAttributes(ATSUStyle iStyle, ItemCount iAttributeCount, const ATSUAttributeTag iTag[],
                           const ByteCount iValueSize[], const ATSUAttributeValuePtr iValue[])
{
    // A nonzero count needs all three arrays; a zero count with null arrays succeeds and changes
    // nothing.
    if (!iStyle || (iAttributeCount > 0 && (!iTag || !iValueSize || !iValue))) return paramErr;
    for (ItemCount i = 0; i < iAttributeCount; ++i) {
        bool ok = false;
        switch (iTag[i]) {
        case kATSUQDBoldfaceTag:
            ok = Copy(iValueSize[i], iValue[i], iStyle->bold);
            break;
        case kATSUQDItalicTag:
            ok = Copy(iValueSize[i], iValue[i], iStyle->italic);
            break;
        case kATSUQDUnderlineTag:
            ok = Copy(iValueSize[i], iValue[i], iStyle->underline);
            break;
        case kATSUQDCondensedTag:
            ok = Copy(iValueSize[i], iValue[i], iStyle->condensed);
            break;
        case kATSUQDExtendedTag:
            ok = Copy(iValueSize[i], iValue[i], iStyle->extended);
            break;
        case kATSUFontTag:
            ok = Copy(iValueSize[i], iValue[i], iStyle->font);
            break;
        case kATSUSizeTag:
            ok = Copy(iValueSize[i], iValue[i], iStyle->size);
            break;
        case kATSUColorTag:
            ok = Copy(iValueSize[i], iValue[i], iStyle->color);
            break;
        // An unknown tag leaves ok false and ends the call with paramErr. Attributes already
        // handled in earlier iterations stay applied.
        default:
            break;
        }
        if (!ok) return paramErr;
    }
    return noErr;
}

// Supports the same eight tags that ATSUSetAttributes stores; any other tag answers paramErr.
OSStatus ATSUGetAttribute(ATSUStyle iStyle, ATSUAttributeTag iTag, ByteCount iExpectedValueSize,
                          ATSUAttributeValuePtr oValue, ByteCount* oActualValueSize)
{
    if (!iStyle) return paramErr;
    switch (iTag) {
    case kATSUQDBoldfaceTag:
        return Give(iStyle->bold, iExpectedValueSize, oValue, oActualValueSize);
    case kATSUQDItalicTag:
        return Give(iStyle->italic, iExpectedValueSize, oValue, oActualValueSize);
    case kATSUQDUnderlineTag:
        return Give(iStyle->underline, iExpectedValueSize, oValue, oActualValueSize);
    case kATSUQDCondensedTag:
        return Give(iStyle->condensed, iExpectedValueSize, oValue, oActualValueSize);
    case kATSUQDExtendedTag:
        return Give(iStyle->extended, iExpectedValueSize, oValue, oActualValueSize);
    case kATSUFontTag:
        return Give(iStyle->font, iExpectedValueSize, oValue, oActualValueSize);
    case kATSUSizeTag:
        return Give(iStyle->size, iExpectedValueSize, oValue, oActualValueSize);
    case kATSUColorTag:
        return Give(iStyle->color, iExpectedValueSize, oValue, oActualValueSize);
    default:
        return paramErr;
    }
}

OSStatus ATSUCreateTextLayoutWithTextPtr(const UniChar* iText, UniCharArrayOffset iTextOffset, UniCharCount iTextLength,
                                         UniCharCount iTextTotalLength, ItemCount iNumberOfRuns, const UniCharCount[],
                                         ATSUStyle iStyles[], ATSUTextLayout* oTextLayout)
{
    // The offset is checked against the total before the subtraction, so total minus offset cannot
    // wrap. For example, total 10, offset 4 and length 7 fail because 7 exceeds 6.
    if (!oTextLayout || (iTextTotalLength > 0 && !iText) || iTextOffset > iTextTotalLength ||
        iTextLength > iTextTotalLength - iTextOffset)
        return paramErr;
    auto* layout = new OpaqueATSUTextLayout;
    if (iText) layout->text.assign(reinterpret_cast<const char16_t*>(iText) + iTextOffset, iTextLength);
    // Run lengths are ignored. Without a usable first style, the layout keeps the defaults of
    // OpaqueATSUStyle (12 points, plain).
    if (iNumberOfRuns > 0 && iStyles && iStyles[0]) layout->style = *iStyles[0];
    *oTextLayout = layout;
    return noErr;
}

OSStatus ATSUDisposeTextLayout(ATSUTextLayout iTextLayout)
{
    delete iTextLayout;
    return noErr;
}

OSStatus ATSUGetUnjustifiedBounds(ATSUTextLayout iTextLayout, UniCharArrayOffset iLineStart, UniCharCount iLineLength,
                                  ATSUTextMeasurement* oTextBefore, ATSUTextMeasurement* oTextAfter,
                                  ATSUTextMeasurement* oAscent, ATSUTextMeasurement* oDescent)
{
    if (!iTextLayout) return paramErr;
    SInt16 size = iTextLayout->style.PointSize();
    // The text is measured as starting at the origin, so the leading offset is always 0 and the
    // trailing one is the line width in Fixed.
    if (oTextBefore) *oTextBefore = 0;
    if (oTextAfter) *oTextAfter = Long2Fix(LineWidth(*iTextLayout, iLineStart, iLineLength));
    if (oAscent) *oAscent = Long2Fix(toolbox::metrics::Ascent(size));
    if (oDescent) *oDescent = Long2Fix(toolbox::metrics::Descent(size));
    return noErr;
}

OSStatus ATSUMeasureTextImage(ATSUTextLayout iTextLayout, UniCharArrayOffset iLineOffset, UniCharCount iLineLength,
                              ATSUTextMeasurement iLocationX, ATSUTextMeasurement iLocationY, Rect* oTextImageRect)
{
    if (!iTextLayout || !oTextImageRect) return paramErr;
    // The pen-location constant is taken as 0 rather than the port's pen. The image rectangle runs
    // from the ascent above y to the descent below it, and from x to x plus the line width.
    SInt32 x = iLocationX == kATSUUseGrafPortPenLoc ? 0 : Fix2Long(iLocationX);
    SInt32 y = iLocationY == kATSUUseGrafPortPenLoc ? 0 : Fix2Long(iLocationY);
    SInt16 size = iTextLayout->style.PointSize();
    *oTextImageRect = Rect{SInt16(y - toolbox::metrics::Ascent(size)), SInt16(x),
                           SInt16(y + toolbox::metrics::Descent(size)),
                           SInt16(x + LineWidth(*iTextLayout, iLineOffset, iLineLength))};
    return noErr;
}

// Any non-empty Pascal name maps to family 0. A null or empty name answers kInvalidFontFamily.
FMFontFamily FMGetFontFamilyFromName(ConstStr255Param iName) { return iName && iName[0] ? 0 : kInvalidFontFamily; }

// The font ID is the FOND number itself; the style is ignored, and only negative numbers are
// rejected.
OSStatus ATSUFONDtoFontID(SInt16 iFONDNumber, Style, ATSUFontID* oFontID)
{
    if (!oFontID || iFONDNumber < 0) return paramErr;
    *oFontID = ATSUFontID(iFONDNumber);
    return noErr;
}
}
