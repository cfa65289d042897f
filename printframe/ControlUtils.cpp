/*
 * Carbon control helpers: setting a control's font style, title and size, reaching the radio
 * buttons of a group, finding a control by id inside a container, and drawing a bundled PICT or
 * PNG into a control's rectangle. Sizing measures titles through TitleWidth, which sets the
 * window's port for the measurement and then restores the caller's port. Both drawing methods also
 * save the current port, set their own and restore the saved one. DrawPNG finds its file through
 * BundleResourcePath and maps the QuickDraw rectangle with ConvertQDRectToCGRect before drawing in
 * a CoreGraphics context.
 */
#include "ControlUtils.h"

#include "PDE/PDEIdentity.h"


#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Amounts that SizeControl adds to a measured title or menu width, and caps on the result; its
// cases trace them with numbers.
constexpr SInt16 kCheckBoxMargin = 20;
constexpr SInt16 kPopupMargin = 24;
constexpr SInt16 kPopupMaxWidth = 190;
constexpr SInt16 kButtonMargin = 28;
constexpr SInt16 kButtonMaxTitleWidth = 200;
constexpr SInt16 kStaticTextMargin = 28;

// The width of the control's title in the theme font its size calls for, measured in the
// window's port.
SInt16 TitleWidth(ControlRef control, WindowRef window)
{
    // The record starts zeroed, so a failed read measures in the system font; a size of 11 picks
    // the small system font instead.
    ControlFontStyleRec style{};
    GetControlData(control, kControlEntireControl, kControlFontStyleTag, sizeof style, &style, nullptr);
    CFStringRef title = nullptr;
    // A control without a title leaves this null, and it is then measured as an empty string.
    CopyControlTitleAsCFString(control, &title);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    // Theme text is measured in the current port, so the window's port is set for the call and the
    // saved port restored after it. Without a window, whatever port is current is used.
    if (window) SetPortWindowPort(window);
    Point bounds{};
    GetThemeTextDimensions(title ? title : CFSTR(""), style.size == 11 ? kThemeSmallSystemFont : kThemeSystemFont,
                           kThemeStateActive, false, &bounds, nullptr);
    SetPort(saved);
    if (title) CFRelease(title);
    return bounds.h;
}

ControlRef RadioButton(ControlRef group, int index)
{
    ControlRef button = nullptr;
    // Sub-controls are numbered from 1. An index of 0 or below, or one the group lacks, gives
    // null, so the radio button methods then do nothing.
    if (index < 1 || GetIndexedSubControl(group, UInt32(index), &button) != noErr) return nullptr;
    return button;
}

// The file's path inside the Resources folder of the panel bundle, or "".
std::string BundleResourcePath(const char* name)
{
    // An executable path such as /X/P.plugin/Contents/MacOS/P becomes
    // /X/P.plugin/Contents/Resources/name: the part before the first "/MacOS", then "/Resources/"
    // and the name.
    CFURLRef executable = CFBundleCopyExecutableURL(GetBundleRef());
    if (!executable) return "";
    char path[4096];
    // A path longer than the buffer fails the conversion and gives "".
    bool converted = CFURLGetFileSystemRepresentation(executable, true, reinterpret_cast<UInt8*>(path), sizeof path);
    CFRelease(executable);
    if (!converted) return "";
    const char* macOS = std::strstr(path, "/MacOS");
    if (!macOS) return "";
    return std::string(path, size_t(macOS - path)) + "/Resources/" + name;
}

}  // namespace

OSStatus ControlUtils::setControlFontInfo(ControlRef control, short font, short size, short style,
                                          short justification)
{
    if (!control) return paramErr;
    ControlFontStyleRec record{};
    // Starting from the control's current record keeps the fields and flags set earlier. Only the
    // arguments given change their field and add their flag.
    OSStatus status = GetControlData(control, kControlEntireControl, kControlFontStyleTag, sizeof record, &record, nullptr);
    if (status != noErr) return status;
    if (font >= 0) {
        record.font = font;
        record.flags |= kControlUseFontMask;
    }
    if (size >= 0) {
        record.size = size;
        record.flags |= kControlUseSizeMask;
    }
    if (style >= 0) {
        record.style = style;
        record.flags |= kControlUseFaceMask;
    }
    if (justification >= 0) {
        record.just = justification;
        record.flags |= kControlUseJustMask;
    }
    return SetControlData(control, kControlEntireControl, kControlFontStyleTag, sizeof record, &record);
}

void ControlUtils::SetControlTitle(ControlRef control, CFStringRef title)
{
    if (!title) return;
    ControlKind kind{};
    GetControlKind(control, &kind);
    // Both kinds take their text through the static-text CFString data tag, which is given the
    // address of the CFStringRef and that reference's size.
    if (kind.kind == kControlKindRadioGroup || kind.kind == kControlKindStaticText)
        SetControlData(control, kControlEntireControl, kControlStaticTextCFStringTag, sizeof title, &title);
    else
        SetControlTitleWithCFString(control, title);
}

void ControlUtils::SetControlTitle(ControlRef control, const char* title)
{
    if (!title) return;
    // A failed conversion sets nothing. The string made here is released once the title has been
    // set.
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, title, GetApplicationTextEncoding());
    if (!text) return;
    SetControlTitle(control, text);
    CFRelease(text);
}

void ControlUtils::SizeControl(ControlRef control, WindowRef window, bool growRight)
{
    ControlKind kind{};
    if (GetControlKind(control, &kind) != noErr) return;
    Rect bounds{};
    GetControlBounds(control, &bounds);
    SInt16 width = SInt16(bounds.right - bounds.left);
    switch (kind.kind) {
    case kControlKindCheckBox: {
        // A title 60 wide gives 80. Growing right sets right to left+80; otherwise left becomes
        // right-80, so the opposite edge stays put.
        SInt16 wanted = SInt16(TitleWidth(control, window) + kCheckBoxMargin);
        if (growRight)
            bounds.right = SInt16(bounds.left + wanted);
        else
            bounds.left = SInt16(bounds.right - wanted);
        break;
    }
    case kControlKindPopupButton: {
        SInt16 menuWidth = GetMenuWidth(GetControlPopupMenuHandle(control));
        // A popup exactly as wide as its menu is left alone. Otherwise a menu 100 wide gives right
        // = left+124, and one 180 wide is capped at left+190.
        if (width == menuWidth) return;
        bounds.right = SInt16(bounds.left + std::min<SInt32>(menuWidth + kPopupMargin, kPopupMaxWidth));
        break;
    }
    case kControlKindPushButton: {
        SInt32 wanted = TitleWidth(control, window) + kButtonMargin;
        // A button already wide enough is never shrunk. A title 50 wide gives 78: at width 100
        // nothing changes; at width 60, growing right gives left+min(78,200)+28 = left+106.
        if (wanted <= width) return;
        if (growRight)
            bounds.right = SInt16(bounds.left + std::min<SInt32>(wanted, kButtonMaxTitleWidth) + kButtonMargin);
        else
            bounds.left = SInt16(bounds.right - wanted - kButtonMargin);
        break;
    }
    case kControlKindStaticText:
        // Static text is always refitted, wider or narrower, keeping its left edge.
        bounds.right = SInt16(bounds.left + TitleWidth(control, window) + kStaticTextMargin);
        break;
    default:
        // Other kinds of control keep their bounds.
        return;
    }
    SetControlBounds(control, &bounds);
}

void ControlUtils::SetRadioButtonText(ControlRef group, int index, const char* text)
{
    if (ControlRef button = RadioButton(group, index)) SetControlTitle(button, text);
}

void ControlUtils::ShowRadioButton(ControlRef group, int index)
{
    if (ControlRef button = RadioButton(group, index)) SetControlVisibility(button, true, true);
}

void ControlUtils::HideRadioButton(ControlRef group, int index)
{
    if (ControlRef button = RadioButton(group, index)) SetControlVisibility(button, false, true);
}

void ControlUtils::DrawResourcePicture(ControlRef control, long id)
{
    PicHandle picture = GetPicture(SInt16(id));
    if (!picture) return;
    Rect bounds{};
    GetControlBounds(control, &bounds);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    // Control bounds are in the owner window's coordinates, so the picture is drawn in that
    // window's port, after which the caller's port comes back.
    SetPortWindowPort(GetControlOwner(control));
    DrawPicture(picture, &bounds);
    SetPort(saved);
}

void ControlUtils::DrawPNG(GrafPtr port, ControlRef control, const char* name)
{
    if (!port || !name) return;
    std::string path = BundleResourcePath(name);
    if (path.empty()) return;
    CGDataProviderRef provider = CGDataProviderCreateWithFilename(path.c_str());
    // A missing file gives no provider, and data that is not PNG gives no image. Each is released
    // only if it was made.
    CGImageRef image = provider ? CGImageCreateWithPNGDataProvider(provider, nullptr, true, kCGRenderingIntentDefault)
                                : nullptr;
    if (image) {
        Rect bounds{};
        GetControlBounds(control, &bounds);
        GrafPtr saved = nullptr;
        GetPort(&saved);
        SetPort(port);
        // Erasing first means earlier drawing in the rectangle does not show through the PNG's
        // transparent parts.
        EraseRect(&bounds);
        CGContextRef context = nullptr;
        // The CoreGraphics context exists only between QDBeginCGContext and QDEndCGContext. Its
        // origin is the port's bottom left, hence the rectangle conversion.
        if (QDBeginCGContext(port, &context) == noErr) {
            CGContextDrawImage(context, ConvertQDRectToCGRect(port, bounds), image);
            QDEndCGContext(port, &context);
        }
        SetPort(saved);
        CGImageRelease(image);
    }
    if (provider) CGDataProviderRelease(provider);
}

CGRect ConvertQDRectToCGRect(GrafPtr port, const Rect& rect)
{
    Rect portBounds{};
    GetPortBounds(port, &portBounds);
    // With port bounds whose bottom is 400, the rect left 5, top 10, right 105, bottom 30 becomes
    // origin (5, 370) with size 100 by 20.
    return CGRectMake(rect.left, portBounds.bottom - rect.bottom, rect.right - rect.left, rect.bottom - rect.top);
}

ControlRef ControlUtils::FindControlInside(ControlRef container, const ControlID& id)
{
    UInt32 count = 0;
    // A null container, or one whose sub-controls can't be counted, gives null.
    if (!container || CountSubControls(container, &count) != noErr) return nullptr;
    for (UInt32 i = 1; i <= count; ++i) {
        ControlRef control = nullptr;
        ControlID found{};
        // A sub-control that can't be read is skipped, and the search goes on with the next index.
        if (GetIndexedSubControl(container, i, &control) != noErr) continue;
        if (GetControlID(control, &found) == noErr && found.signature == id.signature && found.id == id.id)
            return control;
        // Each sub-control is checked before its own descendants, and those descendants before its
        // later siblings.
        if (ControlRef inside = FindControlInside(control, id)) return inside;
    }
    return nullptr;
}
