/*
 * Moves number fields' text in and out of edit controls as CFStrings, and ReadNumber decides
 * whether a text is a whole decimal number; FieldNumber and ReadPastedNumber build on it.
 * ReadPastedNumber filters the scrap's bytes and splices them into the field's current selection.
 * It accepts the paste only if the spliced text still reads as a number, and leaves changing the
 * field to the caller.
 */
#include "NumericField.h"

#include <Platform/CFRef.h>

#include <algorithm>
#include <cmath>
#include <string>

using platform::CFRef;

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
    // Past the end it yields 0, so the blank-skipping loops and the '-' test stop at the end
    // without their own bounds checks.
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
    // Anything left over fails the read: for "  -1.5 " i reaches length, but for "1.5x" the scan
    // stops at 'x' with i at 3 of 4.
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

bool IsNumberKey(SInt16 charCode)
{
    return (charCode >= '0' && charCode <= '9') || charCode == '.' || charCode == ',' || charCode == '-' ||
           charCode == 8;
}

bool IsCaretKey(SInt16 charCode) { return charCode >= 28 && charCode <= 31; }

PastedNumber ReadPastedNumber(ControlRef field, CFStringRef& text, double& value)
{
    text = nullptr;
    ScrapRef scrap = nullptr;
    Size size = 0;
    if (!field || GetCurrentScrap(&scrap) != noErr || GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr ||
        size < 1)
        return PastedNumber::kNotANumber;
    std::string bytes(size_t(size), '\0');
    if (GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, bytes.data()) != noErr) return PastedNumber::kNotANumber;
    // The data call reports the bytes it actually copied, so the string is cut to that count.
    bytes.resize(size_t(size));
    // Only digits, '.', ',' and '-' pass; an empty copy or a single other byte rejects the paste
    // before any string is made.
    if (bytes.empty() || bytes.find_first_not_of(kNumberBytes) != std::string::npos) return PastedNumber::kNotANumber;
    CFRef<CFStringRef> pasted(CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()),
                                                      CFIndex(bytes.size()), kCFStringEncodingASCII, false));
    double number = 0;
    // Too long to take, told as what it is: a number beyond the field, or no number at all.
    if (Size(bytes.size()) > kMaxPastedBytes)
        return ReadNumber(pasted.get(), number) ? PastedNumber::kTooLong : PastedNumber::kNotANumber;
    CFRef<CFStringRef> old(CopyFieldText(field));
    CFMutableStringRef result = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, old ? old.get() : CFSTR(""));
    ControlEditTextSelectionRec selection{};
    GetControlData(field, kControlEntireControl, kControlEditTextSelectionTag, sizeof(selection), &selection, nullptr);
    CFIndex length = CFStringGetLength(result);
    CFIndex start = std::clamp<CFIndex>(selection.selStart, 0, length);
    // End is kept at or after start, and both stay within the text: selStart 5 and selEnd 2 on a
    // 4-character text give an empty range at 4, which is an insertion at the end.
    CFIndex end = std::clamp<CFIndex>(selection.selEnd, start, length);
    CFStringReplace(result, CFRangeMake(start, end - start), pasted.get());
    // The spliced text decides: pasting ".2" after "1.5" gives "1.5.2", which is no number, even
    // though the paste alone held valid bytes.
    if (!ReadNumber(result, number)) {
        CFRelease(result);
        return PastedNumber::kNotANumber;
    }
    // Only on success does the caller receive the mutable copy and its +1 reference.
    text = result;
    value = number;
    return PastedNumber::kNumber;
}

CFStringRef CreateHundredthsText(double value)
{
    // Less than half a hundredth below zero (or -0) shows as 0, not as "-0.00", which reads back
    // as 0.
    if (std::fabs(value) < 0.005) value = 0;
    return CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%5.2f"), value);
}
