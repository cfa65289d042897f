/*
 * Builds and walks the mixed-media feature list from a PPD. initialize looks up the paper-source
 * roll-down group and wraps the first popup or boolean control for media type, paper source and
 * page size each in an item. It reports the list as found only when all three were placed. The
 * three slot pointers and the walk cursor point into the list, so resetFeatureList clears them
 * together with the items. Lookups scan from the head by display name or keyword, and a separate
 * cursor serves first/next feature walks such as the summary lines.
 */
#include "MixedMediaItemList.h"

#include "Diagnostics.h"
#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDX/QalPPD.h"

#include <cstring>

namespace {

bool Same(const char* a, const char* b)
{
    // Null on either side never matches, not even against another null.
    return a && b && std::strcmp(a, b) == 0;
}

}  // namespace

MixedMediaItem* MixedMediaItemList::findByItemName(const char* name)
{
    for (LinkElement_Dual* element = mFirst; element; element = element->Next()) {
        auto* item = static_cast<MixedMediaItem*>(element);
        // When names repeat, the first match wins.
        if (Same(item->getFeatureDisplayName(), name)) return item;
    }
    return nullptr;
}

MixedMediaItem* MixedMediaItemList::findByKeyword(const char* keyword)
{
    for (LinkElement_Dual* element = mFirst; element; element = element->Next()) {
        auto* item = static_cast<MixedMediaItem*>(element);
        if (Same(item->getFeatureKeyword(), keyword)) return item;
    }
    return nullptr;
}

MixedMediaPPDItemList::MixedMediaPPDItemList(QalPPD* ppd, bool initializeNow) : mPPD(ppd)
{
    // With a null PPD or a deferred start nothing is built, and initialize has to be called later.
    if (ppd && initializeNow) mValid = initialize();
}

bool MixedMediaPPDItemList::isQvMediaType(const char* keyword)
{
    return Same(keyword, "*QvMediaType");
}

bool MixedMediaPPDItemList::isPaperSource(const char* keyword)
{
    return Same(keyword, "*InputSlot");
}

bool MixedMediaPPDItemList::isPageSize(const char* keyword)
{
    return Same(keyword, "*PageSize");
}

PPDXControls* MixedMediaPPDItemList::getPPDControlList()
{
    // Reset here so that a missing group leaves the list reported as not found.
    mFound = false;
    PPDXGroups* groups = mPPD ? mPPD->GetGroups() : nullptr;
    // dynamic_cast gives null when the group found is not a roll-down, which ends the lookup as a
    // missing group does.
    auto* rollDown = dynamic_cast<PPDXRollDown*>(groups ? groups->Find(kPaperSourceGroup, true) : nullptr);
    return rollDown ? rollDown->Controls() : nullptr;
}

void MixedMediaPPDItemList::resetFeatureList()
{
    LinkElement_Dual* element = mFirst;
    while (element) {
        // next is read before the delete frees the element.
        LinkElement_Dual* next = element->Next();
        delete element;
        element = next;
    }
    mFirst = mLast = nullptr;
    mCount = 0;
    // The cursors and slots are cleared along with the items because they would otherwise point at
    // freed elements.
    mCurrent = LinkElementDualIterator();
    mWalk = nullptr;
    mMediaType = mPageSize = mPaperSource = nullptr;
}

void MixedMediaPPDItemList::setPPD(QalPPD* ppd)
{
    mPPD = ppd;
    // The list is emptied but not rebuilt; initialize must follow before any feature is used.
    resetFeatureList();
}

bool MixedMediaPPDItemList::initialize()
{
    resetFeatureList();
    PPDXControls* controls = getPPDControlList();
    if (!controls) return false;
    initializeProgress();
    ScopedDisplayOptions all(kDisplayAll);
    int features = 0;
    CNTL_TYPE kind = kNoControl;
    for (PPDXControl* control = controls->First(kind); control; control = controls->Next(kind)) {
        // Controls of other kinds are neither counted nor kept.
        if (kind != kPopupControl && kind != kBooleanControl) continue;
        // features counts every popup and boolean in the group, not only the three kept, and is
        // used only for the log and the found test.
        ++features;
        const char* keyword = control->Keyword();
        MixedMediaItem** place = isQvMediaType(keyword) ? &mMediaType
                                 : isPaperSource(keyword) ? &mPaperSource
                                 : isPageSize(keyword)    ? &mPageSize
                                                          : nullptr;
        // Only the first control of each of the three features has a place; the others are not kept.
        if (!place || *place) continue;
        MixedMediaItem* item = kind == kPopupControl
                                   ? static_cast<MixedMediaItem*>(new MixedMediaPPDItem(static_cast<PPDXPopupControl*>(control)))
                                   : new MixedMediaBooleanItem(static_cast<PPDXBooleanControl*>(control));
        item->SetFixedSlot(true);
        add(item);
        *place = item;
    }
    DebugPrintf("MixedMediaPPDItemList::initialize %d features found.", features);
    // Filling all three slots already implies features > 0, so the three pointers decide the
    // result.
    mFound = features > 0 && mMediaType && mPaperSource && mPageSize;
    return mFound;
}

bool MixedMediaPPDItemList::setToDefaults()
{
    for (LinkElement_Dual* element = mFirst; element; element = element->Next()) {
        auto* item = static_cast<MixedMediaItem*>(element);
        // Each item takes its own default; the answer is always true because setValue reports no
        // failure.
        item->setValue(item->getDefaultValue());
    }
    return true;
}

MixedMediaItem* MixedMediaPPDItemList::getFirstFeature()
{
    // This cursor is separate from mCurrent, and resetFeatureList clears it.
    mWalk = mFirst;
    return static_cast<MixedMediaItem*>(mWalk);
}

MixedMediaItem* MixedMediaPPDItemList::getNextFeature()
{
    // Past the end the cursor stays null, so repeated calls keep answering null until
    // getFirstFeature.
    if (mWalk) mWalk = mWalk->Next();
    return static_cast<MixedMediaItem*>(mWalk);
}
