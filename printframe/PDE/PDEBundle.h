// PDEBundle: the panel bundle whose localized strings the panel's code reads, stored once by the
// PDE object's constructor, and the conversions of those strings to C text. The stored bundle may
// be read on a worker thread (the server layer's localization) while a dialog stores it again.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <atomic>

class PDEBundle
{
public:
    // Stores the bundle (not retained) and marks the statics initialized.
    static void InitBundle(CFBundleRef bundle);

    // The text of key in the default table of bundle, or of the stored bundle when none is given;
    // null when there is neither bundle nor text. The caller releases it.
    static CFStringRef GetLocalizedCFString(CFStringRef key, CFBundleRef bundle = nullptr);
    // The same from the named table, with the key as the text of a missing key.
    static CFStringRef GetLocalizedCFStringFromFile(CFStringRef key, CFStringRef table, CFBundleRef bundle = nullptr);
    // The default table's text converted into buffer in the application text encoding; answers the
    // length of the buffer's text (0 with no bundle, no text or a failed conversion, which beeps).
    static unsigned long GetLocalizedString(CFStringRef key, char* buffer, unsigned long size,
                                            CFBundleRef bundle = nullptr);
    // The string in that encoding into buffer, terminator included; false (one beep, the buffer
    // untouched) when it does not convert or does not fit.
    static bool ConvertCFString(CFStringRef string, char* buffer, unsigned long size, CFStringEncoding encoding);

    // The stored bundle (null before InitBundle).
    static CFBundleRef Bundle() { return mBundle; }

private:
    static CFBundleRef Choose(CFBundleRef bundle) { return bundle ? bundle : mInit ? mBundle.load() : nullptr; }

    static std::atomic<bool> mInit;
    static std::atomic<CFBundleRef> mBundle;
};
