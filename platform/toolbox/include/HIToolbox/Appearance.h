// The Appearance Manager of the headless toolbox: theme fonts, pens, backgrounds and text,
// measured with the fixed metrics of TextMetrics.h and recorded in the current port's log.
//
// Contract:
// - Theme fonts have the sizes and faces of TextMetrics.h; GetThemeFont names every one
//   "Lucida Grande".
// - Theme brushes set the pen (or background) colour: black (-1) and the secondary highlight
//   (-4) black, white (-2) white, the primary highlight (-3) and focus highlight (19) blue
//   {0x3000, 0x6000, 0xC000}, any other brush grey {0x8000, 0x8000, 0x8000}; the brush number is
//   recorded with later drawing.
// - GetThemeTextDimensions: without wrapping, width = the text's width and height = the line
//   height; with wrapping (ioBounds->h the width to wrap at) the text breaks at the last blank
//   that fits, or inside a word longer than the width. outBaseline is minus the descent.
// - TruncateThemeText (truncEnd) keeps the longest prefix that, with an ellipsis (U+2026), fits
//   pixelWidth; truncMiddle keeps the start and the end around it. A text that fits is untouched.
#pragma once

#include <HIToolbox/HIToolboxBase.h>
#include <ApplicationServices/CoreGraphics.h>

typedef UInt16 ThemeFontID;
typedef SInt16 ThemeBrush;
typedef SInt16 ThemeTextColor;
typedef UInt32 ThemeDrawState;
typedef SInt16 TruncCode;

enum : ThemeFontID {
    kThemeSystemFont = 0,
    kThemeSmallSystemFont = 1,
    kThemeSmallEmphasizedSystemFont = 2,
    kThemeViewsFont = 3,
    kThemeEmphasizedSystemFont = 4,
    kThemeApplicationFont = 5,
    kThemeLabelFont = 6,
    kThemeMiniSystemFont = 109,
    kThemeCurrentPortFont = 200,
};

enum : ThemeBrush {
    kThemeBrushBlack = -1,
    kThemeBrushWhite = -2,
    kThemeBrushPrimaryHighlightColor = -3,
    kThemeBrushSecondaryHighlightColor = -4,
    kThemeBrushDialogBackgroundActive = 1,
    kThemeBrushFocusHighlight = 19,
};

enum : ThemeTextColor {
    kThemeTextColorBlack = -1,
    kThemeTextColorWhite = -2,
    kThemeTextColorDialogActive = 1,
};

enum : ThemeDrawState {
    kThemeStateInactive = 0,
    kThemeStateActive = 1,
    kThemeStatePressed = 2,
};

enum : TruncCode {
    truncEnd = 0,
    truncMiddle = 0x4000,
};

extern "C" {

OSStatus SetThemePen(ThemeBrush inBrush, SInt16 inDepth, Boolean inIsColorDevice);
OSStatus SetThemeBackground(ThemeBrush inBrush, SInt16 inDepth, Boolean inIsColorDevice);
OSStatus SetThemeTextColor(ThemeTextColor inColor, SInt16 inDepth, Boolean inIsColorDevice);
OSStatus GetThemeFont(ThemeFontID inFontID, ScriptCode inScript, Str255 outFontName, SInt16* outFontSize,
                      Style* outStyle);
OSStatus GetThemeTextDimensions(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
                                Boolean inWrapToWidth, Point* ioBounds, SInt16* outBaseline);
// Recorded as "themeTextBox"; inJust is recorded as the mode. The context is not used.
OSStatus DrawThemeTextBox(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
                          Boolean inWrapToWidth, const Rect* inBoundingBox, SInt16 inJust, CGContextRef inContext);
OSStatus TruncateThemeText(CFMutableStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
                           SInt16 inPixelWidthLimit, TruncCode inTruncWhere, Boolean* outTruncated);
}
