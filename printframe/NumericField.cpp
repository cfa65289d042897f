#include "NumericField.h"

#include <algorithm>
#include <cstring>

namespace {

// The longest text a paste may bring into a number field, and the bytes it may hold.
constexpr Size kMaxPastedBytes = 29;
const char kNumberBytes[] = "0123456789.,-";

}  // namespace

CFStringRef CopyFieldText(ControlRef field)
{
    CFStringRef text = nullptr;
    if (!field ||
        GetControlData(field, kControlEntireControl, kControlEditTextCFStringTag, sizeof(text), &text, nullptr) != noErr)
        return nullptr;
    return text;
}

void SetFieldText(ControlRef field, CFStringRef text)
{
    if (field && text) SetControlData(field, kControlEntireControl, kControlEditTextCFStringTag, sizeof(text), &text);
}

bool ReadNumber(CFStringRef text, double& value)
{
    if (!text) return false;
    CFIndex length = CFStringGetLength(text), i = 0;
    auto at = [&](CFIndex k) { return k < length ? CFStringGetCharacterAtIndex(text, k) : UniChar(0); };
    while (at(i) == ' ') ++i;
    if (at(i) == '-') ++i;
    bool digits = false, point = false;
    for (; i < length; ++i) {
        UniChar c = at(i);
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    while (at(i) == ' ') ++i;
    if (!digits || i != length) return false;
    // The whole text is the decimal number the platform reads from its start.
    value = CFStringGetDoubleValue(text);
    return true;
}

double NumberOrZero(CFStringRef text)
{
    double value = 0;
    return ReadNumber(text, value) ? value : 0;
}

double FieldNumber(ControlRef field)
{
    CFStringRef text = CopyFieldText(field);
    double value = NumberOrZero(text);
    if (text) CFRelease(text);
    return value;
}

bool IsNumberKey(SInt16 charCode, bool allowComma)
{
    return (charCode >= '0' && charCode <= '9') || charCode == '.' || charCode == '-' || charCode == 8 ||
           (allowComma && charCode == ',');
}

CFStringRef CopyTextWithPastedNumber(ControlRef field)
{
    ScrapRef scrap = nullptr;
    Size size = 0;
    char bytes[kMaxPastedBytes + 1] = {};
    if (!field || GetCurrentScrap(&scrap) != noErr || GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr ||
        size < 1 || size > kMaxPastedBytes || GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, bytes) != noErr ||
        std::strspn(bytes, kNumberBytes) != size_t(size))
        return nullptr;
    CFStringRef pasted = CFStringCreateWithCString(kCFAllocatorDefault, bytes, kCFStringEncodingASCII);
    CFStringRef text = CopyFieldText(field);
    CFMutableStringRef result = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, text ? text : CFSTR(""));
    ControlEditTextSelectionRec selection{};
    GetControlData(field, kControlEntireControl, kControlEditTextSelectionTag, sizeof(selection), &selection, nullptr);
    CFIndex length = CFStringGetLength(result);
    CFIndex start = std::clamp<CFIndex>(selection.selStart, 0, length);
    CFIndex end = std::clamp<CFIndex>(selection.selEnd, start, length);
    CFStringReplace(result, CFRangeMake(start, end - start), pasted);
    CFRelease(pasted);
    if (text) CFRelease(text);
    return result;
}

CFStringRef CreateHundredthsText(double value)
{
    return CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%5.2f"), value);
}
