// Text boxes drawn by TextEdit (TETextBox) and MLTE (TXNDrawCFStringTextBox): recorded in the
// current port's log as "textBox" and "mlteTextBox" with their text, rectangle and font.
#pragma once

#include <HIToolbox/HIToolboxBase.h>
#include <ApplicationServices/ATSUnicode.h>

typedef UInt32 TXNTextBoxOptions;
typedef SInt32 Fract;

enum : TXNTextBoxOptions {
    kTXNSetFlushnessMask = 1 << 0,
    kTXNSetJustificationMask = 1 << 1,
    kTXNUseFontFallBackMask = 1 << 2,
    kTXNRotateTextMask = 1 << 3,
    kTXNUseVerticalTextMask = 1 << 4,
    kTXNDontUpdateBoxRectMask = 1 << 5,
    kTXNDontDrawTextMask = 1 << 6,
    kTXNUseCGContextRefMask = 1 << 7,
};

struct TXNTextBoxOptionsData
{
    TXNTextBoxOptions optionTags;
    Fract flushness;
    Fract justification;
    Fixed rotation;
    void* options;
};

extern "C" {

// text: bytes in the application text encoding; the port's font, size and face; just recorded
// as the mode.
void TETextBox(const void* text, SInt32 length, const Rect* box, SInt16 just);
// The style's font size and face (the port's when iStyle is NULL). Without kTXNDontUpdateBoxRectMask
// the box's bottom becomes top + one line.
OSStatus TXNDrawCFStringTextBox(CFStringRef iText, Rect* ioBox, ATSUStyle iStyle,
                                const TXNTextBoxOptionsData* iOptions);
}
