// The further byte encodings of CFString that the system uses (beside the built-in ones of
// CFString.h). Conversion goes through iconv.
#pragma once

#include <CoreFoundation/CFBase.h>

enum : UInt32 {
    kCFStringEncodingMacJapanese = 1,
    kCFStringEncodingMacCentralEurRoman = 29,
    kCFStringEncodingMacTurkish = 35,
    kCFStringEncodingISOLatin2 = 0x0202,
    kCFStringEncodingISOLatin5 = 0x0209,
    kCFStringEncodingDOSJapanese = 0x0421,
    kCFStringEncodingWindowsLatin2 = 0x0501,
    kCFStringEncodingWindowsLatin5 = 0x0504,
    kCFStringEncodingShiftJIS = 0x0A01,
};
