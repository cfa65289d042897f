/*
 * Holds the mixed-media panel's state for one PPD and print session: the feature list built from
 * the PPD, the entry controller that produces the job's PostScript, and a dictionary cache of the
 * controller's settings. The constructor builds the list first, and it creates and restores the
 * controller only when the list is valid, so later methods check mController. Saving and restoring
 * go through static callbacks that the controller calls. These read or write whichever dictionary
 * the static pointers name; the pointers are set just before a SaveSettings or RestoreSettings
 * call and cleared right after. Summary lines come one per call, walking the list's feature
 * cursor.
 */
#include "MixedMediaData.h"

#include "MMMainEntryController.h"
#include "MixedMediaItemList.h"

#include "PDE/PDEBundle.h"
#include "PDE/PDEIdentity.h"
#include "PrinterUtils.h"
#include "QalJobTicket.h"

#include <Platform/CFRef.h>

#include <string>

namespace {

// The site at which OutPostscriptData adds its single entry.
constexpr PostScriptInjectionSite kPostScriptSite = 81;
// After this many lines a summary walk ends whatever the list holds.
constexpr int kMaxSummaryLines = 101;

}  // namespace

MixedMediaData::MixedMediaData(QalPPD& ppd, PMPrintSession session, bool)
    : mFeatures(new MixedMediaPPDItemList(&ppd, true)),
      mValid(false),
      mPPD(nullptr),
      mController(nullptr),
      mCache(nullptr),
      mSummaryLine(0)
{
    // Everything past this point needs the three features; on failure the object keeps no PPD,
    // controller or cache, and IsValid answers false.
    mValid = mFeatures->isValid();
    if (!mValid) return;
    mPPD = &ppd;
    mController = new MMMainEntryController();
    // Both are set before RestoreMMPresets, the first call that uses the controller.
    mController->SetPPDManager(&ppd);
    mController->SetBundle(PDEBundle::Bundle());
    // The presets are read from the session's print settings; without them the controller keeps
    // its starting state.
    PrintSettingsTicket printSettings(session);
    RestoreMMPresets(&printSettings);
}

MixedMediaData::~MixedMediaData()
{
    delete mFeatures;
    // mController is null for invalid data, which delete accepts.
    delete mController;
    EraseCachedMMSettings();
}

bool MixedMediaData::GetSummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& show)
{
    // show starts false, so a call that returns false never leaves it set.
    show = false;
    // A count of zero starts the walk at the first feature; every later call advances the list's
    // own feature cursor, so a getFirstFeature from elsewhere between calls shifts the sequence.
    MixedMediaItem* item = !mFeatures          ? nullptr
                           : mSummaryLine == 0 ? mFeatures->getFirstFeature()
                                               : mFeatures->getNextFeature();
    // At the end of the list, or with a missing string, the count is reset so the next call starts
    // again from the first feature.
    if (!item || !title || !value) {
        mSummaryLine = 0;
        return false;
    }
    // getFeatureSummaryInfo hands back new strings, possibly only one of them; each non-null one
    // is released after its text is copied, and an empty text takes the place of a missing one.
    CFStringRef itemTitle = nullptr, itemValue = nullptr;
    bool complete = item->getFeatureSummaryInfo(itemTitle, itemValue, show);
    CFStringReplaceAll(title, itemTitle ? itemTitle : CFSTR(""));
    CFStringReplaceAll(value, itemValue ? itemValue : CFSTR(""));
    if (itemTitle) CFRelease(itemTitle);
    if (itemValue) CFRelease(itemValue);
    // A line is shown only when the feature is in the summary and both texts exist.
    show = show && complete;
    // With 3 features the first three calls answer true and the fourth finds no item, resets and
    // answers false; the cap instead fills the 101st line's strings, then answers false and
    // resets.
    if (++mSummaryLine < kMaxSummaryLines) return true;
    mSummaryLine = 0;
    return false;
}

OSStatus MixedMediaData::OutPostscriptData(QalJobTicket& jobTicket)
{
    // Without a controller (invalid data) there is no text to add.
    if (!jobTicket.Valid() || !mController) return -50;
    std::string text = mController->GetCompleteOutput();
    // The whole text is added as one entry, its length taken from the string rather than from a
    // terminator.
    if (!jobTicket.Add(kPostScriptSite, reinterpret_cast<const unsigned char*>(text.data()), text.size())) return -108;
    return noErr;
}

// ---- Presets and the cancel cache ----

CFMutableDictionaryRef MixedMediaData::mSaveTarget = nullptr;
// The three statics are shared by all instances and are null outside a save or restore; while its
// dictionary is null, a callback answers -1.
CFDictionaryRef MixedMediaData::mSaveReplaced = nullptr;
CFDictionaryRef MixedMediaData::mRestoreSource = nullptr;

int MixedMediaData::SaveMixedMediaCallback(CFStringRef key, CFStringRef value)
{
    if (!mSaveTarget) return -1;
    // Until the ticket takes the new item it holds the old one too: what the two have in common is
    // held once.
    const void* sharedKey = key;
    const void* sharedValue = value;
    // CFDictionaryGetKeyIfPresent gives the replaced item's own key object, which is stored in
    // place of the passed key; the value is swapped only when CFEqual holds.
    if (mSaveReplaced && CFDictionaryGetKeyIfPresent(mSaveReplaced, key, &sharedKey)) {
        CFTypeRef replaced = CFDictionaryGetValue(mSaveReplaced, sharedKey);
        if (replaced && CFEqual(replaced, value)) sharedValue = replaced;
    }
    // The target dictionaries are made with the CFType callbacks, so key and value are retained
    // and the passed strings need not outlive the call.
    CFDictionarySetValue(mSaveTarget, sharedKey, sharedValue);
    return 0;
}

int MixedMediaData::RestoreMixedMediaCallback(CFStringRef key, CFStringRef& value)
{
    value = nullptr;
    if (!mRestoreSource) return -1;
    // The dictionary is outside input: only texts are taken.
    CFTypeRef item = CFDictionaryGetValue(mRestoreSource, key);
    // A missing key and a non-string item both give a null value with status 0.
    if (item && CFGetTypeID(item) == CFStringGetTypeID()) {
        // The retain hands the caller its own reference, which the caller must release.
        CFRetain(item);
        value = static_cast<CFStringRef>(item);
    }
    return 0;
}

OSStatus MixedMediaData::SaveMMPresets(PrintSettingsTicket* ticket, CFStringRef clientID)
{
    if (!ticket || !mController) return -50;
    platform::CFRef<CFMutableDictionaryRef> presets(CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    platform::CFRef<CFMutableStringRef> key(CreateClientIdentifier(kMixedMediaPresetsSuffix));
    if (!presets || !key) return -108;
    CFDictionaryRef replaced = nullptr;
    // The item being replaced, when the ticket has one, is consulted only while SaveSettings runs.
    mSaveReplaced = ticket->Get(key.get(), replaced) == noErr ? replaced : nullptr;
    mSaveTarget = presets.get();
    // RestoreMMPresets reads back under this same prefix.
    int status = mController->SaveSettings(SaveMixedMediaCallback, CFSTR("SaveNum0"));
    // Both statics are cleared before any return, so no later callback can write into the presets
    // dictionary after it is released at scope exit.
    mSaveTarget = nullptr;
    mSaveReplaced = nullptr;
    if (status != 0) return -108;
    // The item is named by key; clientID is only passed on to the ticket's Set.
    return ticket->Set(clientID, key.get(), presets.get(), false);
}

void MixedMediaData::RestoreFrom(CFDictionaryRef dictionary, CFStringRef prefix)
{
    mRestoreSource = dictionary;
    // The callback is passed together with the number of entries the dictionary holds; callers
    // check mController before coming here.
    mController->RestoreSettings({RestoreMixedMediaCallback, CFDictionaryGetCount(dictionary)}, prefix);
    mRestoreSource = nullptr;
}

void MixedMediaData::RestoreMMPresets(PrintSettingsTicket* ticket)
{
    platform::CFRef<CFMutableStringRef> key(CreateClientIdentifier(kMixedMediaPresetsSuffix));
    CFDictionaryRef presets = nullptr;
    // Each missing piece ends quietly and leaves the controller's current settings in place.
    if (!ticket || !mController || !key || ticket->Get(key.get(), presets) != noErr || !presets) return;
    RestoreFrom(presets, CFSTR("SaveNum0"));
}

void MixedMediaData::CacheCurrentMMSettings()
{
    if (!mController) return;
    // The cache is made once and kept across calls: a later cache writes over the keys it shares
    // with the earlier one, and keys it does not write again remain.
    if (!mCache)
        mCache = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                           &kCFTypeDictionaryValueCallBacks);
    if (!mCache) return;
    mSaveTarget = mCache;
    // ResetMMFromCache reads under this same prefix, which differs from the presets' prefix.
    mController->SaveSettings(SaveMixedMediaCallback, CFSTR("foo"));
    mSaveTarget = nullptr;
}

void MixedMediaData::ResetMMFromCache()
{
    // Restoring leaves the cache in place, so Cancel can reset again until EraseCachedMMSettings.
    if (mCache && mController) RestoreFrom(mCache, CFSTR("foo"));
}

void MixedMediaData::EraseCachedMMSettings()
{
    // Setting the pointer to null afterwards makes a second erase, such as the one in the
    // destructor, do nothing.
    if (mCache) CFRelease(mCache);
    mCache = nullptr;
}
