// CollectSummaryText: the summary that a PDE object hands the print dialog, one title and one value
// per summary line of its data object.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

// Data answers GetSummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more): true
// with the next line appended to title and value, false after the last line. A Data that has
// AppendSummaryText(CFMutableArrayRef titles, CFMutableArrayRef values) appends further lines to
// the arrays after those, when there are any: a long summary is then not copied line by line.
//
// *titles and *values are set to null; with data and at least one line they receive two new arrays
// that the dialog owns. 0, or -108 when the arrays can't be made or there is nowhere to put them.
template <class Data> OSStatus CollectSummaryText(Data* data, CFArrayRef* titles, CFArrayRef* values)
{
    if (titles) *titles = nullptr;
    if (values) *values = nullptr;
    CFMutableArrayRef titleArray = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    CFMutableArrayRef valueArray = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    if (!titleArray || !valueArray || !titles || !values) {
        if (titleArray) CFRelease(titleArray);
        if (valueArray) CFRelease(valueArray);
        return -108;
    }
    for (bool line = data != nullptr, more = true; line;) {
        CFMutableStringRef title = CFStringCreateMutable(kCFAllocatorDefault, 0);
        CFMutableStringRef value = CFStringCreateMutable(kCFAllocatorDefault, 0);
        line = title && value && data->GetSummaryLine(title, value, more);
        if (line) {
            CFArrayAppendValue(titleArray, title);
            CFArrayAppendValue(valueArray, value);
        }
        if (title) CFRelease(title);
        if (value) CFRelease(value);
    }
    if (CFArrayGetCount(titleArray) > 0) {
        if constexpr (requires { data->AppendSummaryText(titleArray, valueArray); })
            data->AppendSummaryText(titleArray, valueArray);
        *titles = titleArray;
        *values = valueArray;
        return 0;
    }
    CFRelease(titleArray);
    CFRelease(valueArray);
    return 0;
}
