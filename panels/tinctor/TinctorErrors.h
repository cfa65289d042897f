// TinctorErrors: the colour panel's error codes, their keys in the bundle's "TinctorErr" strings
// table, their texts, and the alert that reports a failed fetch of the expert colour features.
#pragma once

#include <Carbon/Carbon.h>

#include <string>

enum TinctorErr : unsigned long
{
    kTinctorNoErr = 0,
    kTinctorNoBundleErr = 1,
    kTinctorPPDInitErr = 2,
    kTinctorServerNameErr = 3,
    kTinctorConnErr = 4,
    kTinctorPrinterNameErr = 5,
    kTinctorNotSupportedErr = 6,
    kTinctorNIBErr = 7,
    kTinctorWindowErr = 8,
    kTinctorItemsListInitErr = 9,
    kTinctorControlNotFoundErr = 10,
    kTinctorSonatinaInitErr = 11,
    kTinctorDeviceErr = 12,
    kTinctorLyricaFeaturesErr = 13,
    kTinctorSessionErr = 14,
    kTinctorInvalidItemsListErr = 15,
    kTinctorRolldownNotFoundErr = 16,
    kTinctorNoControlsErr = 17,
    kTinctorItemsNotInitialized = 18,
    kTinctorPPDErr = 19,
    kTinctorMemoryErr = 20,
    kTinctorBidiPPDErr = 21,
    kTinctorParamErr = 22,
    kTinctorHostNotFoundErr = 23,
    kTinctorServerErr = 24,
    kTinctorUserCancelErr = 1001, // the progress protocol's answer after a cancel
    kTinctorGeneralErr = 1002,
    // The connection was made, then dropped, or a request met the time cap: the server was
    // reached, so neither is told as one that could not be.
    kTinctorConnLostErr = 1003,
    kTinctorServerSilentErr = 1004,
};

class TinctorErrors
{
public:
    // The code's key in the "TinctorErr" table, spelled as the table spells it; null for a code
    // without one.
    static const char* TinctorErrorKey(unsigned long code);
    // The key's text from the panel bundle's "TinctorErr" table; the caller releases it.
    static CFStringRef TinctorErrorString(CFStringRef key);
    // The code's text; null for a code without a key.
    static CFStringRef TinctorErrorString(unsigned long code);
    // A text that goes with an error: the "TinctorErr" table's text of key with its %@ taken by
    // argument (UTF-8, never a format); the caller releases it. Null when the table has no text.
    static CFStringRef TinctorErrorDetail(const char* key, const std::string& argument);
    // A failed fetch of the expert colour features: 0 answers 0; any other code shows its text,
    // followed by the detail when one is given, under the text of kTinctorServerErr in an OK-only
    // alert on the parent window (explanation in the small system font) and answers 1, also when
    // the code has no text (no alert then). The caller then switches two-way communication off.
    static int handleTinctorError(unsigned long code, WindowRef parent, CFStringRef detail = nullptr);
};
