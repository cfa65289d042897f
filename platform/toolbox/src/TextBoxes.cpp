// TETextBox and TXNDrawCFStringTextBox: recorded text boxes.
#include "AtsuiStyle.h"
#include "Recording.h"
#include "Text.h"

#include <HIToolbox/TextBoxes.h>
#include <HIToolbox/TextMetrics.h>

using namespace toolbox::detail;

extern "C" {

void TETextBox(const void* text, SInt32 length, const Rect* box, SInt16 just)
{
    // A missing box, a negative length or null data with a non-zero length records nothing; bytes
    // invalid in the application encoding record an empty text.
    if (!box || length < 0 || (length > 0 && !text)) return;
    Record("textBox", *box, Utf8(FromBytes(text, size_t(length), AppEncoding())), just);
}

OSStatus TXNDrawCFStringTextBox(CFStringRef iText, Rect* ioBox, ATSUStyle iStyle, const TXNTextBoxOptionsData* iOptions)
{
    if (!ioBox) return paramErr;
    Port& port = CurrentPort();
    // A given ATSU style overrides the port's font, size and face; without one the current port's
    // are used.
    SInt16 size = iStyle ? iStyle->PointSize() : port.size;
    Style face = iStyle ? iStyle->Face() : port.face;
    SInt16 font = iStyle ? SInt16(iStyle->font) : port.font;
    RecordText("mlteTextBox", *ioBox, Utf8(iText), font, size, face, iOptions ? iOptions->justification : 0);
    // Unless kTXNDontUpdateBoxRectMask is set, the box's bottom is moved to one line height of the
    // chosen size below its top.
    if (!iOptions || !(iOptions->optionTags & kTXNDontUpdateBoxRectMask))
        ioBox->bottom = SInt16(ioBox->top + toolbox::metrics::LineHeight(size));
    return noErr;
}
}
