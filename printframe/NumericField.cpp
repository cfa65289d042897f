#include "NumericField.h"

#include <algorithm>
#include <cmath>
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

double FieldNumber(ControlRef field)
{
    CFStringRef text = CopyFieldText(field);
    double value = text ? CFStringGetDoubleValue(text) : 0;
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

double TruncateToHundredths(double value)
{
    constexpr double kSlack = 1e-6;
    return std::trunc(value * 100 + (value < 0 ? -kSlack : kSlack)) / 100;
}
