// MixedMediaItemList: the feature items of the mixed-media pane, owned by the list;
// MixedMediaPPDItemList fills it from the PPD's "JxPaperSource" roll-down with the three body
// features that have their own places on the pane (media type, paper source, page size).
#pragma once

#include "MixedMediaItem.h"

class PPDXControls;
class QalPPD;

class MixedMediaItemList : public PtrLinkList
{
public:
    MixedMediaItemList() = default;

    // The first item whose display name, or keyword, equals the text; null when none does.
    virtual MixedMediaItem* findByItemName(const char* name);
    virtual MixedMediaItem* findByKeyword(const char* keyword);
    virtual bool featureIsAvailable(const char* keyword) { return findByKeyword(keyword) != nullptr; }
    // Every item to its default value.
    virtual bool setToDefaults() = 0;
    virtual bool isValid() { return mValid; }

protected:
    bool mValid = false;
};

class MixedMediaPPDItemList : public MixedMediaItemList
{
public:
    inline static const char* const kPaperSourceGroup = "JxPaperSource";

    // Built at once (valid = initialize()) when ppd is given and initializeNow.
    MixedMediaPPDItemList(QalPPD* ppd, bool initializeNow);

    bool setToDefaults() override;
    // Makes the list anew from the roll-down: the first "*QvMediaType", "*InputSlot" and
    // "*PageSize" popups or booleans, in PPD order. True when the roll-down holds all three.
    virtual bool initialize();
    // Keeps the model and empties the list.
    virtual void setPPD(QalPPD* ppd);
    virtual bool rebuildFeatureList() { return mValid = initialize(); }
    // Deletes every item.
    virtual void resetFeatureList();
    // The list reports no progress: there is no handler to report to.
    virtual OSStatus initializeProgress() { return 0; }
    virtual OSStatus updateProgress(unsigned long, const char*) { return 0; }
    virtual OSStatus startProgress(unsigned long, const char*) { return 0; }
    virtual OSStatus endProgress(unsigned long, const char*) { return 0; }
    virtual OSStatus reportError(unsigned long, unsigned long, const char*) { return 0; }

    static bool isQvMediaType(const char* keyword);
    static bool isPaperSource(const char* keyword);
    static bool isPageSize(const char* keyword);
    // One walk over the items at a time.
    MixedMediaItem* getFirstFeature();
    MixedMediaItem* getNextFeature();
    // The controls of the "JxPaperSource" roll-down, null when the model has no such roll-down.
    PPDXControls* getPPDControlList();

    MixedMediaItem* MediaTypeItem() const { return mMediaType; }
    MixedMediaItem* PaperSourceItem() const { return mPaperSource; }
    MixedMediaItem* PageSizeItem() const { return mPageSize; }

private:
    QalPPD* mPPD;
    bool mFound = false;
    LinkElement_Dual* mWalk = nullptr;
    MixedMediaItem* mMediaType = nullptr;
    MixedMediaItem* mPageSize = nullptr;
    MixedMediaItem* mPaperSource = nullptr;
};
