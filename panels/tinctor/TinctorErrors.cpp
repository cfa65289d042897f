/*
 * Maps the panel's error codes to keys in the bundle's "TinctorErr" strings table, looks up their
 * localized texts, and shows them in an alert. A code becomes a key through TinctorErrorKey, the
 * key becomes a CFString, and the string is looked up in the table, so TinctorErrorDetail and
 * handleTinctorError draw every text from that same table.
 */
#include "TinctorErrors.h"

#include "UI_QalAlert.h"

#include "PDE/PDEBundle.h"

#include <Platform/CFRef.h>

#include <iterator>

using platform::CFRef;

namespace {

// Codes 0 to 24 in order; 14 is spelled with three s and 18 has no "Err".
const char* const kKeys[] = {
    "kTinctorNoErr",
    "kTinctorNoBundleErr",
    "kTinctorPPDInitErr",
    "kTinctorServerNameErr",
    "kTinctorConnErr",
    "kTinctorPrinterNameErr",
    "kTinctorNotSupportedErr",
    "kTinctorNIBErr",
    "kTinctorWindowErr",
    "kTinctorItemsListInitErr",
    "kTinctorControlNotFoundErr",
    "kTinctorSonatinaInitErr",
    "kTinctorDeviceErr",
    "kTinctorLyricaFeaturesErr",
    "kTinctorSesssionErr",
    "kTinctorInvalidItemsListErr",
    "kTinctorRolldownNotFoundErr",
    "kTinctorNoControlsErr",
    "kTinctorItemsNotInitialized",
    "kTinctorPPDErr",
    "kTinctorMemoryErr",
    "kTinctorBidiPPDErr",
    "kTinctorParamErr",
    "kTinctorHostNotFoundErr",
    "kTinctorServerErr",
};

} // namespace

const char* TinctorErrors::TinctorErrorKey(unsigned long code)
{
    // Codes 0 to 24 index the table directly, so the enum's order must match it: code 5 answers
    // kKeys[5], "kTinctorPrinterNameErr". The four codes from 1001 are checked one by one; any
    // other code, such as 25 or 1005, has no key.
    if (code < std::size(kKeys)) return kKeys[code];
    if (code == kTinctorUserCancelErr) return "kTinctorUserCancelErr";
    if (code == kTinctorGeneralErr) return "kTinctorGeneralErr";
    if (code == kTinctorConnLostErr) return "kTinctorConnLostErr";
    if (code == kTinctorServerSilentErr) return "kTinctorServerSilentErr";
    return nullptr;
}

CFStringRef TinctorErrors::TinctorErrorString(CFStringRef key)
{
    return key ? PDEBundle::GetLocalizedCFStringFromFile(key, CFSTR("TinctorErr")) : nullptr;
}

CFStringRef TinctorErrors::TinctorErrorString(unsigned long code)
{
    const char* key = TinctorErrorKey(code);
    if (!key) return nullptr;
    // The key string is needed only for the lookup; the caller owns the text that comes back.
    CFRef<CFStringRef> keyString(CFStringCreateWithCString(kCFAllocatorDefault, key, GetApplicationTextEncoding()));
    return TinctorErrorString(keyString.get());
}

CFStringRef TinctorErrors::TinctorErrorDetail(const char* key, const std::string& argument)
{
    CFRef<CFStringRef> keyString(CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingASCII));
    CFRef<CFStringRef> format(TinctorErrorString(keyString.get()));
    CFRef<CFStringRef> text(
        CFStringCreateWithCString(kCFAllocatorDefault, argument.c_str(), kCFStringEncodingUTF8));
    // The argument goes in as the %@ value and never as the format, so a '%' in it prints as it
    // stands; a missing table text or an argument that does not decode as UTF-8 answers null.
    if (!format || !text) return nullptr;
    return CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, format.get(), text.get());
}

int TinctorErrors::handleTinctorError(unsigned long code, WindowRef parent, CFStringRef detail)
{
    if (code == kTinctorNoErr) return 0;
    CFRef<CFStringRef> explanation(TinctorErrorString(code));
    if (explanation && detail)
        explanation = CFRef<CFStringRef>(CFStringCreateWithFormat(kCFAllocatorDefault, nullptr,
                                                                  CFSTR("%@ %@"), explanation.get(), detail));
    if (explanation) {
        // The alert's message is always the kTinctorServerErr text; the code's own text, with the
        // detail after a space, is the explanation.
        CFRef<CFStringRef> message(TinctorErrorString(kTinctorServerErr));
        UI_QalAlert::TellUser(message.get(), explanation.get(), kAlertHideCancel | kAlertSmallExplanation, parent,
                              nullptr, nullptr);
    }
    // Any code other than 0 answers 1, whether or not an alert was shown.
    return 1;
}
