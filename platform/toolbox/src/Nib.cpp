// Window descriptions (our NIB files): XML property lists read through CoreFoundation, from which
// windows and their controls are built.
#include "BrowserObject.h"
#include "ControlModel.h"
#include "MenuModel.h"
#include "RecordStore.h"
#include "Text.h"
#include "WindowModel.h"

#include <HIToolbox/IBCarbonRuntime.h>
#include <HIToolbox/MacWindows.h>

#include <algorithm>

namespace toolbox::detail {
namespace {

// One dictionary of a description, read key by key.
class Description
{
public:
    // Holds the dictionary without retaining it, so the dictionary must outlive this reader.
    explicit Description(CFDictionaryRef dictionary) : mDictionary(dictionary) {}

    CFTypeRef Get(const char* key) const
    {
        // A CFString key is made and released on each lookup. The value follows the Get rule: it
        // is not owned and lives as long as the dictionary.
        CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
        CFTypeRef value = CFDictionaryGetValue(mDictionary, name);
        CFRelease(name);
        return value;
    }
    bool Has(const char* key) const { return Get(key) != nullptr; }

    bool Int(const char* key, SInt32& out) const
    {
        CFTypeRef value = Get(key);
        // False when the key is missing, holds no number, or holds a value that CFNumberGetValue
        // cannot give exactly as an SInt32.
        return value && CFGetTypeID(value) == CFNumberGetTypeID() &&
               CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &out);
    }
    bool Text(const char* key, std::u16string& out) const
    {
        CFTypeRef value = Get(key);
        if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return false;
        out = U16(static_cast<CFStringRef>(value));
        return true;
    }
    bool Bool(const char* key, bool& out) const
    {
        CFTypeRef value = Get(key);
        if (!value || CFGetTypeID(value) != CFBooleanGetTypeID()) return false;
        out = CFBooleanGetValue(static_cast<CFBooleanRef>(value));
        return true;
    }
    // A four-character text (padded with blanks when shorter) or a number.
    bool Code(const char* key, OSType& out) const
    {
        // A number is tried first and taken as is. A text of up to 4 characters is padded with
        // blanks and packed with its first character in the high byte: "ab" becomes 'a','b',' ','
        // ', i.e. 0x61622020. A character above 0xFF rejects the text.
        SInt32 number = 0;
        if (Int(key, number)) {
            out = OSType(number);
            return true;
        }
        std::u16string text;
        if (!Text(key, text) || text.size() > 4) return false;
        text.resize(4, u' ');
        out = 0;
        for (char16_t c : text) {
            if (c > 0xFF) return false;
            out = (out << 8) | OSType(c);
        }
        return true;
    }
    bool Bounds(const char* key, Rect& out) const
    {
        CFArrayRef array = Array(key);
        // Needs exactly four numbers, each within the SInt16 range; anything else rejects the
        // whole rectangle.
        if (!array || CFArrayGetCount(array) != 4) return false;
        SInt16 values[4];
        for (CFIndex i = 0; i < 4; ++i) {
            CFTypeRef item = CFArrayGetValueAtIndex(array, i);
            SInt32 number = 0;
            if (!item || CFGetTypeID(item) != CFNumberGetTypeID() ||
                !CFNumberGetValue(static_cast<CFNumberRef>(item), kCFNumberSInt32Type, &number) || number < -32768 ||
                number > 32767)
                return false;
            values[i] = SInt16(number);
        }
        // The values go to top, left, bottom and right, in that order.
        out = Rect{values[0], values[1], values[2], values[3]};
        return true;
    }
    CFArrayRef Array(const char* key) const
    {
        CFTypeRef value = Get(key);
        return value && CFGetTypeID(value) == CFArrayGetTypeID() ? static_cast<CFArrayRef>(value) : nullptr;
    }

private:
    CFDictionaryRef mDictionary;
};

CFDictionaryRef AsDictionary(CFTypeRef value)
{
    return value && CFGetTypeID(value) == CFDictionaryGetTypeID() ? static_cast<CFDictionaryRef>(value) : nullptr;
}

// Only these kinds can be built; BuildControl rejects every other kind.
bool KnownKind(OSType kind)
{
    switch (kind) {
    case kControlKindUserPane:
    case kControlKindPushButton:
    case kControlKindCheckBox:
    case kControlKindRadioButton:
    case kControlKindRadioGroup:
    case kControlKindPopupButton:
    case kControlKindStaticText:
    case kControlKindEditText:
    case kControlKindEditUnicodeText:
    case kControlKindLittleArrows:
    case kControlKindGroupBox:
    case kControlKindPlacard:
    case kControlKindSeparator:
    case kControlKindChasingArrows:
    case kControlKindDataBrowser:
        return true;
    default:
        return false;
    }
}

bool WindowClassOf(const Description& d, WindowClass& out)
{
    SInt32 number = 0;
    // A numeric class is taken as is without checking it. A textual class must match one of the
    // names exactly, including case.
    if (d.Int("class", number)) {
        out = WindowClass(number);
        return true;
    }
    std::u16string name;
    if (!d.Text("class", name)) {
        out = kDocumentWindowClass;
        // A missing key means a document window. A key holding neither a number nor a text fails.
        return !d.Has("class");
    }
    static const struct
    {
        const char16_t* name;
        WindowClass windowClass;
    } kClasses[] = {{u"alert", kAlertWindowClass},         {u"movableAlert", kMovableAlertWindowClass},
                    {u"modal", kModalWindowClass},         {u"movableModal", kMovableModalWindowClass},
                    {u"floating", kFloatingWindowClass},   {u"document", kDocumentWindowClass},
                    {u"utility", kUtilityWindowClass},     {u"sheet", kSheetWindowClass},
                    {u"plain", kPlainWindowClass},         {u"sheetAlert", kSheetAlertWindowClass}};
    for (const auto& entry : kClasses)
        if (name == entry.name) {
            out = entry.windowClass;
            return true;
        }
    return false;
}

bool BuildColumns(Control& browser, const Description& d, std::string& error)
{
    CFArrayRef columns = d.Array("columns");
    // A missing key, or a value that is not an array, builds no columns and counts as success.
    if (!columns) return true;
    for (CFIndex i = 0; i < CFArrayGetCount(columns); ++i) {
        CFDictionaryRef dictionary = AsDictionary(CFArrayGetValueAtIndex(columns, i));
        if (!dictionary) {
            error = "column " + std::to_string(i) + " is not a dictionary";
            return false;
        }
        Description c(dictionary);
        BrowserColumn column;
        column.type = kDataBrowserTextType;
        SInt32 width = 0;
        // A property is required. A type is optional and defaults to text, but when present it
        // must be a valid code.
        if (!c.Code("property", column.property) || (c.Has("type") && !c.Code("type", column.type))) {
            error = "column " + std::to_string(i) + " needs a property (and a four-character type)";
            return false;
        }
        c.Text("title", column.title);
        // The width sets both the width and the minimum width, clamped to 0 through 65535: -5
        // becomes 0 and 70000 becomes 65535.
        if (c.Int("width", width)) column.width = column.minimumWidth = UInt16(std::clamp<SInt32>(width, 0, 0xFFFF));
        browser.browser->columns.push_back(column);
    }
    return true;
}

bool BuildMenu(Control& popup, const Description& d, std::string& error)
{
    CFArrayRef items = d.Array("menu");
    if (!items) {
        if (d.Has("menu")) error = "menu is not an array of texts";
        // A missing menu is fine; a menu key holding anything other than an array is an error.
        return !d.Has("menu");
    }
    // The menu, with id 0, is registered and attached before any item is checked, so a bad item
    // leaves the popup holding the items read so far. Items start enabled, unchecked and with no
    // command.
    Menu& menu = NewMenuObject(0);
    popup.menu = menu.id;
    for (CFIndex i = 0; i < CFArrayGetCount(items); ++i) {
        CFTypeRef item = CFArrayGetValueAtIndex(items, i);
        if (!item || CFGetTypeID(item) != CFStringGetTypeID()) {
            error = "menu item " + std::to_string(i + 1) + " is not a text";
            return false;
        }
        menu.items.push_back(MenuItem{U16(static_cast<CFStringRef>(item)), true, false, 0});
    }
    return true;
}

// Declared ahead because BuildChildren and BuildControl call each other for nested controls.
bool BuildControl(Window& window, Control& parent, CFDictionaryRef dictionary, std::string& error);

bool BuildChildren(Window& window, Control& parent, CFArrayRef controls, std::string& error)
{
    if (!controls) return true;
    // Stops at the first bad entry; controls built before it stay in the window.
    for (CFIndex i = 0; i < CFArrayGetCount(controls); ++i) {
        CFDictionaryRef dictionary = AsDictionary(CFArrayGetValueAtIndex(controls, i));
        if (!dictionary) {
            error = "control " + std::to_string(i) + " is not a dictionary";
            return false;
        }
        if (!BuildControl(window, parent, dictionary, error)) return false;
    }
    return true;
}

bool BuildControl(Window& window, Control& parent, CFDictionaryRef dictionary, std::string& error)
{
    Description d(dictionary);
    OSType kind = 0;
    Rect bounds{};
    if (!d.Code("kind", kind) || !KnownKind(kind)) {
        error = "a control has no kind the toolbox knows";
        return false;
    }
    if (!d.Bounds("bounds", bounds)) {
        error = "a control of kind " + FourCC(kind) + " has no bounds [top, left, bottom, right]";
        return false;
    }
    // The control exists in the window from here on, so a later failure leaves it there;
    // CreateWindowFromNib then disposes of the whole window.
    Control& control = NewControlObject(window, kind, bounds);
    // The id is kept so that the control can be looked up again after its children are built.
    Id id = control.id;
    OSType signature = 0;
    SInt32 number = 0;
    if (d.Code("signature", signature)) control.controlID.signature = signature;
    if (d.Int("id", number)) control.controlID.id = number;
    // The name is used only in error messages.
    std::string name = FourCC(control.controlID.signature) + " " + std::to_string(control.controlID.id);
    // Only nested controls are embedded explicitly; controls directly under the root stay where
    // NewControlObject placed them.
    if (&parent != ControlById(window.root)) {
        if (OSStatus status = Embed(control, parent); status != noErr) {
            error = "control " + name + " can't be embedded in its container (" + std::to_string(status) + ")";
            return false;
        }
    }
    d.Text("title", control.title);
    // Static text and edit fields take their title as their text. The caret goes to the end,
    // pinned to 32767 so that it fits in an SInt16.
    if (kind == kControlKindStaticText || control.IsEditText()) control.text = control.title;
    control.selStart = control.selEnd = SInt16(std::min<size_t>(control.text.size(), 32767));
    d.Code("command", control.command);
    // Visibility defaults to the control's current state, and SetVisible runs even when the key is
    // absent.
    bool visible = control.visible;
    d.Bool("visible", visible);
    SetVisible(control, visible);
    d.Bool("enabled", control.enabled);
    d.Bool("password", control.password);
    d.Bool("autoToggle", control.autoToggle);
    if (kind == kControlKindUserPane) control.features = kControlSupportsEmbedding;
    // Check boxes and radio buttons get the range 0 through 1.
    if (kind == kControlKindCheckBox || kind == kControlKindRadioButton) control.maximum = 1;
    if (kind == kControlKindDataBrowser) {
        control.browser = std::make_unique<Browser>();
        if (!BuildColumns(control, d, error)) return false;
    }
    if (kind == kControlKindPopupButton) {
        if (!BuildMenu(control, d, error)) return false;
        Menu* menu = MenuById(control.menu);
        // A popup with items gets the range 1 through the item count and selects the first item.
        // An empty or missing menu keeps the defaults.
        if (menu && !menu->items.empty()) {
            control.maximum = SInt32(menu->items.size());
            control.minimum = 1;
            control.value = 1;
        }
    }
    bool isDefault = false, isCancel = false;
    // When several controls are marked default or cancel, the last one built wins.
    if (d.Bool("default", isDefault) && isDefault) window.defaultButton = id;
    if (d.Bool("cancel", isCancel) && isCancel) window.cancelButton = id;
    if (!BuildChildren(window, control, d.Array("controls"), error)) return false;
    Control* self = ControlById(id);
    // The described range and value are applied last, over the defaults set above for check boxes,
    // radio buttons and popups.
    if (d.Int("maximum", number)) SetMaximum(*self, number);
    if (d.Int("minimum", number)) SetMinimum(*self, number);
    if (d.Int("value", number)) SetValue(*self, number);
    return true;
}

}  // namespace
}  // namespace toolbox::detail

using namespace toolbox::detail;

extern "C" {

OSStatus CreateNibReferenceWithCFBundle(CFBundleRef inBundle, CFStringRef inNibName, IBNibRef* outNibRef)
{
    // The output is cleared first, so every failure leaves it null.
    if (!outNibRef) return paramErr;
    *outNibRef = nullptr;
    if (!inBundle || !inNibName) return paramErr;
    // Looks for a resource with the "nib" extension in no subdirectory.
    CFURLRef url = CFBundleCopyResourceURL(inBundle, inNibName, CFSTR("nib"), nullptr);
    if (!url) return kIBCarbonRuntimeCantFindNibFile;
    CFDataRef data = nullptr;
    SInt32 error = 0;
    // A failed read leaves data null, which is reported as a missing file.
    CFURLCreateDataAndPropertiesFromResource(kCFAllocatorDefault, url, &data, nullptr, nullptr, &error);
    CFRelease(url);
    if (!data) return kIBCarbonRuntimeCantFindNibFile;
    CFPropertyListRef list = CFPropertyListCreateFromXMLData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr);
    CFRelease(data);
    // The top level must be a dictionary of window descriptions keyed by name. On success, the
    // parsed list is kept by the Nib rather than released here.
    CFDictionaryRef windows = AsDictionary(list);
    if (!windows) {
        if (list) CFRelease(list);
        RecordFailure("the window descriptions \"" + Utf8(inNibName) + "\" are not a dictionary");
        return kIBCarbonRuntimeCantFindNibFile;
    }
    auto nib = std::make_unique<Nib>();
    nib->id = Reg().NewId();
    nib->windows = windows;
    *outNibRef = RefOf<IBNibRef>(nib->id);
    Reg().nibs.emplace(nib->id, std::move(nib));
    return noErr;
}

OSStatus CreateNibReference(CFStringRef inNibName, IBNibRef* outNibRef)
{
    return CreateNibReferenceWithCFBundle(CFBundleGetMainBundle(), inNibName, outNibRef);
}

// An unknown ref is ignored. Windows built from the Nib earlier are not disposed of.
void DisposeNibReference(IBNibRef inNibRef) { Reg().nibs.erase(IdOf(inNibRef)); }

OSStatus CreateWindowFromNib(IBNibRef inNibRef, CFStringRef inName, WindowRef* outWindow)
{
    if (!outWindow) return paramErr;
    *outWindow = nullptr;
    auto it = Reg().nibs.find(IdOf(inNibRef));
    if (it == Reg().nibs.end() || !inName) return paramErr;
    CFDictionaryRef dictionary = AsDictionary(CFDictionaryGetValue(it->second->windows, inName));
    // A name with no dictionary gives kIBCarbonRuntimeCantFindObject, not a recorded failure.
    if (!dictionary) return kIBCarbonRuntimeCantFindObject;
    Description d(dictionary);
    std::string error;
    WindowClass windowClass = kDocumentWindowClass;
    Rect bounds{};
    Window* window = nullptr;
    // The checks run in order and the first failure sets the message. NewWindowObject can also
    // refuse the class by returning null.
    if (!WindowClassOf(d, windowClass))
        error = "its class is not one the toolbox knows";
    else if (!d.Bounds("bounds", bounds))
        error = "it has no bounds [top, left, bottom, right]";
    else if (!(window = NewWindowObject(windowClass, kWindowNoAttributes, bounds)))
        error = "its class is not one the toolbox knows";
    if (window) {
        d.Text("title", window->title);
        Id id = window->id;
        // Controls are built into the root. Any failure disposes of the whole window, along with
        // the controls built so far.
        if (!BuildChildren(*window, *ControlById(window->root), d.Array("controls"), error)) {
            DisposeWindowObject(id);
            window = nullptr;
        }
    }
    if (!window) {
        // Every build failure is recorded with its reason and reported as
        // kIBCarbonRuntimeObjectNotOfRequestedType.
        RecordFailure("window \"" + Utf8(inName) + "\" can't be built: " + error);
        return kIBCarbonRuntimeObjectNotOfRequestedType;
    }
    *outWindow = RefOf<WindowRef>(window->id);
    return noErr;
}
}
