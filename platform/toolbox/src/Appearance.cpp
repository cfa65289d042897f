// The Appearance Manager: theme fonts, pens, backgrounds and text.
#include "Recording.h"
#include "Text.h"

#include <HIToolbox/Appearance.h>
#include <HIToolbox/TextMetrics.h>

#include <algorithm>

namespace toolbox::detail {
namespace {

// Brushes that are not listed fall back to mid gray.
RGBColor BrushColor(ThemeBrush brush)
{
    switch (brush) {
    case kThemeBrushBlack:
    case kThemeBrushSecondaryHighlightColor:
        return {0, 0, 0};
    case kThemeBrushWhite:
        return {0xFFFF, 0xFFFF, 0xFFFF};
    case kThemeBrushPrimaryHighlightColor:
    case kThemeBrushFocusHighlight:
        return {0x3000, 0x6000, 0xC000};
    default:
        return {0x8000, 0x8000, 0x8000};
    }
}

// Breaks the text into lines no wider than width (characters of charWidth pixels), at the last
// blank that fits or inside a longer word.
std::vector<std::u16string> Wrap(const std::u16string& text, SInt32 width, SInt32 charWidth)
{
    std::vector<std::u16string> lines;
    // For example, width 100 with 7-pixel characters gives 14 characters per line. A non-positive
    // character width still allows 1 per line, so the loop always advances.
    size_t perLine = size_t(std::max<SInt32>(1, charWidth > 0 ? width / charWidth : 1));
    size_t at = 0;
    while (at < text.size()) {
        size_t end = std::min(text.size(), at + perLine);
        if (end < text.size()) {
            // rfind searches from position end inclusive. With "hello world" and 8 per line it
            // finds the blank at 5, giving "hello" and then "world". With no earlier blank, a long
            // word is cut at the limit.
            size_t blank = text.rfind(u' ', end);
            if (blank != std::u16string::npos && blank > at) end = blank;
        }
        lines.push_back(text.substr(at, end - at));
        // The blanks at a break are skipped, so no line starts with one.
        at = end;
        while (at < text.size() && text[at] == u' ') ++at;
    }
    // Empty text still yields one empty line, so its measured height is one line.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// The defaults, 13 points and plain, serve the system font and any theme font ID not listed below.
struct ThemeFontMetrics
{
    SInt16 size = 13;
    Style face = normal;
};

// The size and face of a theme font; kThemeCurrentPortFont answers the current port's.
ThemeFontMetrics ThemeFontStyle(ThemeFontID font)
{
    ThemeFontMetrics m;
    SInt16& size = m.size;
    Style& face = m.face;
    switch (font) {
    case kThemeSmallSystemFont:
        size = 11;
        break;
    case kThemeSmallEmphasizedSystemFont:
        size = 11;
        face = bold;
        break;
    case kThemeViewsFont:
    case kThemeApplicationFont:
        size = 12;
        break;
    case kThemeEmphasizedSystemFont:
        size = 13;
        face = bold;
        break;
    case kThemeLabelFont:
        size = 10;
        break;
    case kThemeMiniSystemFont:
        size = 9;
        break;
    case kThemeCurrentPortFont:
        size = toolbox::metrics::EffectiveSize(CurrentPort().size);
        face = CurrentPort().face;
        break;
    default:
        break;
    }
    return m;
}

}  // namespace
}  // namespace toolbox::detail

using namespace toolbox::detail;

extern "C" {

// The size and the boolean argument are ignored; the brush is stored alongside the color it maps
// to.
OSStatus SetThemePen(ThemeBrush inBrush, SInt16, Boolean)
{
    Port& port = CurrentPort();
    port.fore = BrushColor(inBrush);
    port.brush = inBrush;
    return noErr;
}

OSStatus SetThemeBackground(ThemeBrush inBrush, SInt16, Boolean)
{
    CurrentPort().back = BrushColor(inBrush);
    return noErr;
}

OSStatus SetThemeTextColor(ThemeTextColor inColor, SInt16, Boolean)
{
    Port& port = CurrentPort();
    port.fore = inColor == kThemeTextColorWhite ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : RGBColor{0, 0, 0};
    // Any color other than white becomes black, and clearing brush records that the foreground no
    // longer comes from a theme brush.
    port.brush = 0;
    return noErr;
}

OSStatus GetThemeFont(ThemeFontID inFontID, ScriptCode, Str255 outFontName, SInt16* outFontSize, Style* outStyle)
{
    auto [size, face] = ThemeFontStyle(inFontID);
    if (outFontName) {
        // Every theme font reports this one name as a Pascal string; the length byte excludes the
        // trailing NUL.
        static const char kName[] = "Lucida Grande";
        outFontName[0] = sizeof(kName) - 1;
        std::copy(kName, kName + sizeof(kName) - 1, outFontName + 1);
    }
    if (outFontSize) *outFontSize = size;
    if (outStyle) *outStyle = face;
    return noErr;
}

OSStatus GetThemeTextDimensions(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState, Boolean inWrapToWidth,
                                Point* ioBounds, SInt16* outBaseline)
{
    if (!ioBounds) return paramErr;
    auto [size, face] = ThemeFontStyle(inFontID);
    std::u16string text = U16(inString);
    SInt16 charWidth = toolbox::metrics::CharWidth(size, face);
    SInt32 lineHeight = toolbox::metrics::LineHeight(size);
    // A zero or negative width turns wrapping off and measures the text as one line.
    if (inWrapToWidth && ioBounds->h > 0) {
        SInt32 widest = 0;
        auto lines = Wrap(text, ioBounds->h, charWidth);
        for (const auto& line : lines) widest = std::max(widest, SInt32(line.size()) * charWidth);
        ioBounds->h = SInt16(widest);
        ioBounds->v = SInt16(SInt32(lines.size()) * lineHeight);
    } else {
        // Unwrapped text is one line regardless of its characters, so its width is simply length
        // times character width.
        ioBounds->h = SInt16(SInt32(text.size()) * charWidth);
        ioBounds->v = SInt16(lineHeight);
    }
    // The baseline is reported as the negated descent.
    if (outBaseline) *outBaseline = SInt16(-toolbox::metrics::Descent(size));
    return noErr;
}

OSStatus DrawThemeTextBox(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState, Boolean, const Rect* inBoundingBox,
                          SInt16 inJust, CGContextRef)
{
    if (!inBoundingBox) return paramErr;
    auto [size, face] = ThemeFontStyle(inFontID);
    // Drawing only records the text, box, font ID, size, face and justification; no wrapping is
    // done here.
    RecordText("themeTextBox", *inBoundingBox, Utf8(inString), SInt16(inFontID), size, face, inJust);
    return noErr;
}

OSStatus TruncateThemeText(CFMutableStringRef inString, ThemeFontID inFontID, ThemeDrawState, SInt16 inPixelWidthLimit,
                           TruncCode inTruncWhere, Boolean* outTruncated)
{
    if (outTruncated) *outTruncated = false;
    if (!inString) return paramErr;
    auto [size, face] = ThemeFontStyle(inFontID);
    std::u16string text = U16(inString);
    SInt32 charWidth = toolbox::metrics::CharWidth(size, face);
    // For example, a 50-pixel limit with 7-pixel characters fits 7 characters.
    size_t fits = size_t(std::max<SInt32>(0, charWidth > 0 ? inPixelWidthLimit / charWidth : 0));
    if (text.size() <= fits) return noErr;
    // Continuing the example, keep becomes 6. Middle truncation gives "abc…xyz"; any other
    // truncation code keeps the first 6 and ends with the ellipsis.
    size_t keep = fits > 0 ? fits - 1 : 0;  // room for the ellipsis
    std::u16string shortened;
    if (inTruncWhere == truncMiddle) {
        // The head takes the larger half when keep is odd, and the tail gets what remains. keep 0
        // gives empty head and tail.
        size_t head = (keep + 1) / 2;
        shortened = text.substr(0, head) + u"\u2026" + text.substr(text.size() - (keep - head));
    } else {
        shortened = text.substr(0, keep) + u"\u2026";
    }
    // When not even one character fits, the string is emptied entirely, and the call still reports
    // it as truncated.
    if (fits == 0) shortened.clear();
    CFStringRef replacement = MakeCFString(shortened);
    CFStringReplaceAll(inString, replacement);
    CFRelease(replacement);
    if (outTruncated) *outTruncated = true;
    return noErr;
}
}
