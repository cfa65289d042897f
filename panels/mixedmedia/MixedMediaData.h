// MixedMediaData: the mixed-media panel's data: the body features of the pane (the feature
// list), the job description (the entry controller) with its presets in the print-settings ticket
// and its cancel cache, the summary lines of the features, and the description's feature text
// for the job ticket.
#pragma once

#include <Carbon/Carbon.h>

class MixedMediaPPDItemList;
class MMMainEntryController;
class PrintSettingsTicket;
class QalJobTicket;
class QalPPD;

// The presets item of the print-settings ticket: the bundle identifier followed by this.
#define kMixedMediaPresetsSuffix CFSTR(".MixedMediaKey")

class MixedMediaData
{
public:
    // Valid when the PPD's "JxPaperSource" roll-down holds the three body features; only then is
    // there a job description, restored from the session's presets. The model stays its owner's
    // and must outlive the data.
    MixedMediaData(QalPPD& ppd, PMPrintSession session, bool unused = false);
    virtual ~MixedMediaData();
    MixedMediaData(const MixedMediaData&) = delete;
    MixedMediaData& operator=(const MixedMediaData&) = delete;

    bool IsValid() const { return mValid; }
    MixedMediaPPDItemList* FeatureList() const { return mFeatures; }
    // Null for invalid data.
    MMMainEntryController* EntryController() const { return mController; }
    QalPPD* PPD() const { return mPPD; }

    // The next feature's title and value replace the strings' contents (show: whether it belongs
    // in the summary); after the last feature the walk starts over and false is answered.
    bool GetSummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& show);
    // The description's feature text as one entry at site 81; -50 for an unusable job ticket or
    // invalid data, -108 when the entry can't be added.
    OSStatus OutPostscriptData(QalJobTicket& jobTicket);

    // Writes the presets item under clientID (unlocked): 0, or what failed (-108 when the
    // dictionary, the key or an item can't be made; the ticket's status).
    OSStatus SaveMMPresets(PrintSettingsTicket* ticket, CFStringRef clientID);
    // Replaces the description by the presets item, when the ticket holds one; else nothing changes.
    void RestoreMMPresets(PrintSettingsTicket* ticket);
    // The cancel cache: the description as it is now, to come back to on Cancel.
    void CacheCurrentMMSettings();
    // Puts the cached description back; without a cache nothing changes.
    void ResetMMFromCache();
    void EraseCachedMMSettings();
    bool HasCachedSettings() const { return mCache != nullptr; }

private:
    // The save and read callbacks of the presets and the cache, over the dictionary that a walk
    // is writing (mSaveTarget) or reading (mRestoreSource) while it runs. A save takes the key and
    // an equal value from the presets item it replaces (mSaveReplaced), when there is one.
    static int SaveMixedMediaCallback(CFStringRef key, CFStringRef value);
    static int RestoreMixedMediaCallback(CFStringRef key, CFStringRef& value);
    // Replaces the description by the one saved in dictionary under prefix.
    void RestoreFrom(CFDictionaryRef dictionary, CFStringRef prefix);

    static CFMutableDictionaryRef mSaveTarget;
    static CFDictionaryRef mSaveReplaced;
    static CFDictionaryRef mRestoreSource;

    MixedMediaPPDItemList* mFeatures;
    bool mValid;
    QalPPD* mPPD;
    MMMainEntryController* mController;
    CFMutableDictionaryRef mCache;
    // Which feature the next summary line reports.
    int mSummaryLine;
};
