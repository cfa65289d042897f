/*
 * Builds the colour panel's item lists from a PPD model. The base list owns its items and a
 * settings snapshot. The expert list holds the colour roll-down's popups whose keywords are expert
 * colour keywords; the pane list holds that roll-down's remaining popups and booleans. Both
 * builders first call getPPDControlList, which finds the roll-down (JxTinctor before JxColor) and
 * sets the error that explains an empty result. They then add one item per accepted control and
 * set the error again from the item count.
 */
#include "TinctorItemList.h"

#include "TinctorBIDIItem.h"
#include "TinctorErrors.h"
#include "TinctorKeywords.h"
#include "TinctorSettings.h"

#include "Diagnostics.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDX/QalPPD.h"

#include <cstring>
#include <new>

namespace {

PPDXRollDown* FindRollDown(PPDXGroups& groups, const char* name)
{
    // The dynamic_cast turns a found group that is not a roll-down into null, which
    // FindColorRollDown treats as not found.
    return dynamic_cast<PPDXRollDown*>(groups.Find(name, true));
}

} // namespace

PPDXRollDown* FindColorRollDown(QalPPD& ppd)
{
    PPDXGroups* groups = ppd.GetGroups();
    if (!groups) return nullptr;
    PPDXRollDown* rollDown = FindRollDown(*groups, "JxTinctor");
    // A "JxTinctor" roll-down wins; "JxColor" is tried only when that name gives none.
    return rollDown ? rollDown : FindRollDown(*groups, "JxColor");
}

// ---- TinctorItemList ----------------------------------------------------------------------------

TinctorItemList::TinctorItemList() : mValid(false), mSettings(nullptr) {}

TinctorItemList::~TinctorItemList()
{
    delete mSettings;
}

TinctorItem* TinctorItemList::findByKeyword(const char* keyword)
{
    // The keyword test sits in the loop condition, so a null keyword ends the search at once with
    // null; items without a feature keyword are skipped.
    for (TinctorItem* item = FirstItem(); keyword && item; item = NextItem(item)) {
        const char* own = item->getFeatureKeyword();
        if (own && std::strcmp(own, keyword) == 0) return item;
    }
    return nullptr;
}

bool TinctorItemList::saveSettings()
{
    // The old snapshot goes first, so a failed save leaves no snapshot at all and restoreSettings
    // then returns false rather than restoring older values.
    delete mSettings;
    mSettings = new TinctorSettings(this);
    if (mSettings->isValid()) return true;
    delete mSettings;
    mSettings = nullptr;
    return false;
}

bool TinctorItemList::restoreSettings()
{
    return mSettings && mSettings->restore(this);
}

// ---- TinctorPPDItemList -------------------------------------------------------------------------

TinctorPPDItemList::TinctorPPDItemList(QalPPD* ppd, bool build) : mPPD(ppd), mHasItems(false), mError(kTinctorNoErr)
{
    QalAssert(ppd == nullptr, "TinctorPPDItemList thePPD= NULL", __FILE__, __LINE__);
    // A null model leaves mValid false from the base constructor and the error at
    // kTinctorPPDInitErr; nothing is built.
    if (!ppd) {
        mError = kTinctorPPDInitErr;
        return;
    }
    // Builds the keyword index once; later calls do nothing.
    ExpertColorKeywords::initializeTinctor();
    // With build false a subclass runs its own initialize; a virtual call here would reach only
    // this class's version anyway.
    if (build) mValid = initialize();
}

bool TinctorPPDItemList::setToDefaults()
{
    for (TinctorItem* item = FirstItem(); item; item = NextItem(item))
        item->setValue(item->getDefaultValue());
    return true;
}

PPDXControls* TinctorPPDItemList::getPPDControlList()
{
    // Both the flag and the error are reset on entry, so they describe only this attempt.
    mHasItems = false;
    setTinctorErr(kTinctorNoErr);
    if (!mPPD) {
        setTinctorErr(kTinctorPPDInitErr);
        return nullptr;
    }
    PPDXGroups* groups = mPPD->GetGroups();
    bool noGroups = !groups;
    if (groups) {
        // The display option covers only the Empty test, so hidden groups count as groups.
        ScopedDisplayOptions everything(kDisplayAll);
        noGroups = groups->Empty();
    }
    if (noGroups) {
        QalAssert(true, "TinctorPPD::InitializePPD : Groups Not Found!!", __FILE__, __LINE__);
        setTinctorErr(kTinctorRolldownNotFoundErr);
        return nullptr;
    }
    PPDXRollDown* rollDown = FindColorRollDown(*mPPD);
    // A roll-down without controls is treated like a missing one.
    if (!rollDown || !rollDown->Controls()) {
        QalAssert(true, "initialize  pRD= NULL", __FILE__, __LINE__);
        setTinctorErr(kTinctorNotSupportedErr);
        return nullptr;
    }
    return rollDown->Controls();
}

bool TinctorPPDItemList::initialize()
{
    // Without controls the error says why (2, 16 or 6).
    PPDXControls* controls = getPPDControlList();
    if (!controls) return false;
    for (PPDXPopupControl* popup = controls->FirstPopupControl(); popup; popup = controls->NextPopupControl()) {
        int index = ExpertColorKeywords::findTinctorKeywordIdx(popup->Keyword());
        // Non-expert keywords give -1, so only indices 1 to 18 make items; "*QvColorMode" (19) is
        // skipped here.
        if (index <= 0) continue;
        // A failed allocation ends the build with kTinctorMemoryErr; items added before it stay in
        // the list.
        auto* item = new (std::nothrow) TinctorPPDItem(popup);
        if (!item) {
            QalAssert(true, "initialize  newItem= NULL", __FILE__, __LINE__);
            setTinctorErr(kTinctorMemoryErr);
            return false;
        }
        item->setKeywordIndex(short(index));
        add(item);
    }
    // A roll-down with no expert popups counts as not supported.
    mHasItems = Count() > 0;
    setTinctorErr(mHasItems ? kTinctorNoErr : kTinctorNotSupportedErr);
    return mHasItems;
}

// ---- TinctorPaneItemList ------------------------------------------------------------------------

TinctorPaneItemList::TinctorPaneItemList(QalPPD* ppd) : TinctorPPDItemList(ppd, false)
{
    // Only with a model; otherwise the base constructor has already set kTinctorPPDInitErr.
    if (ppd) mValid = TinctorPaneItemList::initialize();
}

bool TinctorPaneItemList::initialize()
{
    // Without controls the error says why (2, 16 or 6).
    PPDXControls* controls = getPPDControlList();
    if (!controls) return false;
    // Hidden controls are the pane's too.
    ScopedDisplayOptions everything(kDisplayAll);
    // A control belongs to the pane when its keyword is no Bidi twin, not an expert keyword (1 to
    // 18) and not "*QvColorMode" (19).
    auto own = [](PPDXControl* control) {
        const char* keyword = control->Keyword();
        return !isBidiKeyword(keyword) && ExpertColorKeywords::findTinctorKeywordIdx(keyword) <= 0 &&
               ExpertColorKeywords::getTinctorKeywordIdx(keyword) != kQvColorModeIndex;
    };
    // Two passes over the same controls, popups first and then booleans, so popups come before
    // booleans while each kind keeps the PPD's order.
    for (CNTL_TYPE wanted : {kPopupControl, kBooleanControl}) {
        CNTL_TYPE kind = kNoControl;
        // First and Next fill in kind for each control, and it is tested against the kind this
        // pass wants.
        for (PPDXControl* control = controls->First(kind); control; control = controls->Next(kind)) {
            if (kind != wanted || !own(control)) continue;
            TinctorItem* item = wanted == kPopupControl ? static_cast<TinctorItem*>(new (std::nothrow) TinctorPPDItem(control))
                                                        : new (std::nothrow) TinctorBooleanItem(control);
            // Unlike the expert build, a failed allocation here just skips the control.
            if (item) add(item);
        }
    }
    mHasItems = Count() > 0;
    setTinctorErr(mHasItems ? kTinctorNoErr : kTinctorNotSupportedErr);
    return mHasItems;
}
