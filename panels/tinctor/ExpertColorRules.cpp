/*
 * Applies the Expert Color rules to the items of a list, and to its PPD model when the list has
 * one. Run clears the outcome and dispatches every item's rule in list order. Changed dispatches
 * one item's rule as the user's choice. Each rule goes through the primitives. Set re-dispatches
 * the rule of any item whose value it changes, so one rule can set off others. Enable and Restrict
 * record what the window may offer, and the rules fill in PathFlags for the diagram.
 */
#include "ExpertColorRules.h"

#include "OptionSpellings.h"
#include "TinctorBIDIItemList.h"
#include "TinctorItemList.h"

#include "Diagnostics.h"
#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <algorithm>

namespace {

bool Contains(const std::vector<unsigned long>& options, unsigned long option)
{
    return std::find(options.begin(), options.end(), option) != options.end();
}

} // namespace

ExpertColorRules::ExpertColorRules(TinctorItemList* list)
    : mList(list),
      mPPD(nullptr),
      mServerMode(dynamic_cast<TinctorBIDIItemList*>(list) != nullptr),
      mDecidesEnabled{}
{
    if (auto* ppdList = dynamic_cast<TinctorPPDItemList*>(list)) mPPD = ppdList->getPPD();
    // Index i of the special keywords pairs with kOptionForms[i], so both tables must stay the
    // same length and in the same order.
    static_assert(int(kSpecialKeywordCount) == kOptionFormsCount, "one special keyword per pair of forms");
    for (int i = 0; i < kSpecialKeywordCount; ++i) {
        TinctorItem* item = Item(kOptionForms[i].feature);
        if (!item) continue;
        // As the item spells it: the first form, else the second (the other form of the pair).
        if (const char* own = item->getNthKeyword(int(FindOption(item, kOptionForms[i].first))))
            mSpecialKeywords[size_t(i)] = own;
        QalAssert(mSpecialKeywords[size_t(i)].empty(), "ExpertColorRules: a special keyword not offered", __FILE__,
                  __LINE__);
    }
}

TinctorItem* ExpertColorRules::Item(int k) const
{
    // Feature indexes run from 1 to kLastExpertKeywordIndex; anything outside gives no item, so
    // callers with a bad k do nothing.
    if (!mList || k < 1 || k > kLastExpertKeywordIndex) return nullptr;
    return mList->findByKeyword(gTinctorKeywords[k]);
}

PPDXPopupControl* ExpertColorRules::ModelPopup(int k) const
{
    PPDXControls* controls = mPPD ? mPPD->GetControls() : nullptr;
    return controls ? controls->FindPopup(gTinctorKeywords[k], true) : nullptr;
}

bool ExpertColorRules::SeparationsOn() const
{
    PPDXControls* controls = mPPD ? mPPD->GetControls() : nullptr;
    PPDXBooleanControl* separations = controls ? controls->FindBoolean(gTinctorKeywords[kQvSeparationsIndex], true)
                                               : nullptr;
    return separations && separations->IsTrue();
}

bool ExpertColorRules::IsSpecial(const char* keyword, SpecialKeyword which) const
{
    return !mSpecialKeywords[which].empty() && EqualIgnoringCase(keyword, mSpecialKeywords[which].c_str());
}

const std::vector<unsigned long>& ExpertColorRules::Choosable(int k) const
{
    static const std::vector<unsigned long> kEvery;
    // An index out of range gets the shared empty vector, which means every option is left.
    return k >= 1 && k <= kLastExpertKeywordIndex ? mChoosable[size_t(k)] : kEvery;
}

bool ExpertColorRules::DecidesEnabled(int k) const
{
    return k >= 1 && k <= kLastExpertKeywordIndex && mDecidesEnabled[size_t(k)];
}

// ---- Primitives ---------------------------------------------------------------------------------------

void ExpertColorRules::Set(int k, unsigned long value)
{
    TinctorItem* item = Item(k);
    // Returning when the value is already held means a rule that sets an unchanged value sets off
    // no further rule.
    if (!item || item->getValue() == value) return;
    item->setValue(value);
    Dispatch(item, false);
}

void ExpertColorRules::SetDefault(int k)
{
    if (TinctorItem* item = Item(k)) Set(k, item->getDefaultValue());
}

void ExpertColorRules::SetOnOff(int k, bool on)
{
    TinctorItem* item = Item(k);
    if (!item) return;
    unsigned long value = FindOption(item, on ? "ON" : "OFF");
    // FindOption gives 0 for an option the item lacks, so the True/False spelling is tried next,
    // and nothing is set when neither exists.
    if (value == 0) value = FindOption(item, on ? "True" : "False");
    if (value > 0) Set(k, value);
}

void ExpertColorRules::Enable(int k, bool enabled)
{
    TinctorItem* item = Item(k);
    if (!item) return;
    enabled ? item->enableItem() : item->disableItem();
    // Item has already bounded k, so this index is in range.
    mDecidesEnabled[size_t(k)] = true;
}

void ExpertColorRules::Restrict(int k, std::vector<unsigned long> options)
{
    // Zeros come from FindOption misses: {0, 4} becomes {4}, and {0} becomes {}, which frees every
    // option.
    options.erase(std::remove(options.begin(), options.end(), 0ul), options.end());
    mChoosable[size_t(k)] = std::move(options);
}

// ---- Running them -------------------------------------------------------------------------------------

void ExpertColorRules::Run()
{
    // Every outcome is reset before the walk, so a run depends only on the values the items hold
    // now.
    mFlags = {};
    for (auto& options : mChoosable)
        options.clear();
    mDecidesEnabled.fill(false);
    mCustomSource.reset();
    mSeparationsFree.reset();
    for (TinctorItem* item = mList ? mList->FirstItem() : nullptr; item; item = TinctorItemList::NextItem(item))
        Dispatch(item, false);
}

void ExpertColorRules::Changed(TinctorItem* item)
{
    if (item) Dispatch(item, true);
}

void ExpertColorRules::Dispatch(TinctorItem* item, bool chosen)
{
    const int k = item->getKeywordIndex();
    switch (k) {
    case kQvRGBOverrideIndex:
        RGBSource(item);
        break;
    case kQvSimulationIndex:
        CMYKSimulation(item);
        break;
    case kQvRGBSepIndex:
        RGBSeparation(item, chosen);
        break;
    case kQvSimSpeedIndex:
        SimulationSpeed(item);
        break;
    case kQvSpotColorsIndex:
        SpotColors(item);
        break;
    case kQvPureBlackIndex:
        PureBlack(item);
        break;
    case kQvBlkOverprintIndex:
    case kQvBlkOvpCtrlIndex:
        BlackOverprint(item, k);
        break;
    default:
        break;
    }
}

// ---- The rules by feature -----------------------------------------------------------------------------

void ExpertColorRules::RGBSource(TinctorItem* item)
{
    const char* keyword = item->getValueKeyword();
    // rgbSourceNone keeps its earlier value when there is no keyword, while mCustomSource becomes
    // false in that case.
    if (keyword) mFlags.rgbSourceNone = EqualIgnoringCase(keyword, "NONE");
    mCustomSource = EqualIgnoringCase(keyword, "OTHER");
    // Away from "Other" the custom source goes back to its defaults and is locked there.
    for (int k : {kQvRGBOtherGammaIndex, kQvRGBOtherWtPtIndex, kQvRGBOtherPhosIndex}) {
        Enable(k, *mCustomSource);
        if (!*mCustomSource) SetDefault(k);
    }
}

void ExpertColorRules::CMYKSimulation(TinctorItem* item)
{
    const unsigned long value = item->getValue();
    // The value must be nonzero: with no value and no "NONE" option, FindOption's 0 would
    // otherwise count as a match.
    const bool bypassed = value != 0 && (value == FindOption(item, "MATCHCOPY") || value == FindOption(item, "NONE"));
    mFlags.cmykSimulationBypassed = bypassed;
    // A server list switches the speed on and off, while a PPD list keeps it enabled and narrows
    // its options instead.
    if (mServerMode) {
        Enable(kQvSimSpeedIndex, !bypassed);
        auto* server = static_cast<TinctorBIDIItemList*>(mList);
        if (!bypassed && server->getDeviceName() == "Pelta") Enable(kQvPaperSimIndex, true);
    } else if (bypassed) {
        // The speed stays on its default, the only option left.
        SetDefault(kQvSimSpeedIndex);
        // The speed's only option is the default value just set.
        if (TinctorItem* speed = Item(kQvSimSpeedIndex)) Restrict(kQvSimSpeedIndex, {speed->getValue()});
    } else {
        Restrict(kQvSimSpeedIndex, {});
    }
}

void ExpertColorRules::RGBSeparation(TinctorItem* item, bool chosen)
{
    const char* keyword = item->getValueKeyword();
    if (!keyword) return;
    const bool simulation = IsSpecial(keyword, kRGBSepSimulation), output = IsSpecial(keyword, kRGBSepOutput);
    if (!mServerMode) {
        // In PPD mode, Simulation drops the output path and Output drops the simulation path; any
        // other option keeps both.
        mFlags.rgbSimulationPath = !output;
        mFlags.rgbOutputPath = !simulation;
    } else if (simulation || output) {
        // The server's black-only gray of RGB is off with the simulation; choosing the output
        // turns it on, which the user may then change (opening the window again keeps that).
        mFlags.rgbSimulationPath = simulation;
        mFlags.rgbOutputPath = output;
        // The simulation always turns the gray off, while Output turns it on only as the user's
        // choice, so a run keeps whatever value the user left.
        if (simulation || chosen) SetOnOff(kQvKOnlyGrayRGBIndex, output);
        Enable(kQvKOnlyGrayRGBIndex, output);
    }
    // The remaining steps apply only when the model has the black-only gray popup.
    if (!ModelPopup(kQvKOnlyGrayRGBIndex)) return;
    if (simulation && !mServerMode) {
        TinctorItem* gray = Item(kQvKOnlyGrayRGBIndex);
        if (gray && !EqualIgnoringCase(gray->getValueKeyword(), "OFF")) SetDefault(kQvKOnlyGrayRGBIndex);
    }
    // In server mode this repeats the Enable above; the last call decides, and gray is enabled
    // unless Simulation is chosen.
    Enable(kQvKOnlyGrayRGBIndex, !simulation);
}

void ExpertColorRules::SimulationSpeed(TinctorItem* item)
{
    const char* keyword = item->getValueKeyword();
    if (!keyword) return;
    // Only the full output GCR simulates the paper.
    const bool quick = IsSpecial(keyword, kCMYKSimSpeedQuick) || IsSpecial(keyword, kCMYKSimSpeedSourceGCR);
    // Quick and full-source speeds disable the paper simulation and set it Off.
    Enable(kQvPaperSimIndex, !quick);
    if (quick) SetOnOff(kQvPaperSimIndex, false);
}

void ExpertColorRules::SpotColors(TinctorItem* item)
{
    // Combined separations need the spot colours: Printer's Default or On in PPD mode, On alone
    // from a server.
    if (SeparationsOn()) {
        const unsigned long on = FindOption(item, "ON");
        if (mServerMode)
            Restrict(kQvSpotColorsIndex, {on});
        else
            Restrict(kQvSpotColorsIndex, {item->getDefaultValue(), on});
        // In PPD mode with default 1 and ON 3, the options left are {1, 3}, and a value of 2 is
        // moved to 3. When ON is missing, on is 0 and nothing is forced.
        if (on && !Contains(Choosable(kQvSpotColorsIndex), item->getValue())) Set(kQvSpotColorsIndex, on);
    } else {
        Restrict(kQvSpotColorsIndex, {});
    }
    mFlags.spotColorsOn = IsOnOffOption(item->getValueKeyword(), true);
    // The separations check box follows the spot colours.
    mSeparationsFree = mFlags.spotColorsOn;
}

void ExpertColorRules::PureBlack(TinctorItem* item)
{
    // Set whenever a pure black item exists, whatever its value.
    mFlags.pureBlackOn = true;
    const char* keyword = item->getValueKeyword();
    mFlags.blackOverprintForced = EqualIgnoringCase(keyword, "BLACKRICHON") || EqualIgnoringCase(keyword, "BLACKNORMAL");
    OverprintControlChoices();
    // The forced Off is applied after the control's choices are worked out.
    if (mFlags.blackOverprintForced) mFlags.blackOverprintOn = false;
}

void ExpertColorRules::OverprintControlChoices()
{
    const bool forced = mFlags.blackOverprintForced;
    TinctorItem* control = Item(kQvBlkOvpCtrlIndex);
    const unsigned long off = control ? FindOption(control, "OFF") : 0;
    std::vector<unsigned long> options;
    if (forced)
        options = {off};
    else if (control && SeparationsOn())
        options = {FindOption(control, "QvBlkOvpCtrlDEF"), off};
    // When forced and the control has no OFF, the list is {0}, which Restrict empties, so every
    // option is freed.
    Restrict(kQvBlkOvpCtrlIndex, options);
    const std::vector<unsigned long>& left = Choosable(kQvBlkOvpCtrlIndex);
    // off is nonzero only when control is non-null, so the dereference follows that guard.
    const bool outside = off && !left.empty() && !Contains(left, control->getValue());
    if (outside) Set(kQvBlkOvpCtrlIndex, off);
    // The PPD's own popup, beside the server's twin, goes Off with it.
    PPDXPopupControl* own = mServerMode ? ModelPopup(kQvBlkOvpCtrlIndex) : nullptr;
    if (own && (forced || outside)) {
        // The model popup is wrapped as a temporary item, so that FindOption and setValue work on
        // it directly.
        TinctorPPDItem ownItem(own);
        if (unsigned long ownOff = FindOption(&ownItem, "OFF")) ownItem.setValue(ownOff);
    }
}

void ExpertColorRules::BlackOverprint(TinctorItem* item, int k)
{
    // A change of the control first rebuilds its choices, since it may now hold a value outside
    // them.
    if (k == kQvBlkOvpCtrlIndex) OverprintControlChoices();
    const char* keyword = item->getValueKeyword();
    // Black Overprint On keeps its style whatever the control is set to (pure black forces it
    // off); the control's own default overprints as the printer does.
    if (keyword) {
        if (k == kQvBlkOverprintIndex) {
            mFlags.blackOverprintOn = IsOnOffOption(keyword, true);
        } else {
            TinctorItem* overprint = Item(kQvBlkOverprintIndex);
            mFlags.blackOverprintOn =
                !IsOnOffOption(keyword, false) || (overprint && IsOnOffOption(overprint->getValueKeyword(), true));
        }
    }
    mFlags.blackOverprintSeen = true;
    Enable(kQvBlkOvpStyleIndex, mFlags.blackOverprintOn);
    PPDXControls* controls = mPPD ? mPPD->GetControls() : nullptr;
    // This applies only when the model has the separations boolean. The check box is then free
    // when the control is on its default or Off.
    if (controls && controls->FindBoolean(gTinctorKeywords[kQvSeparationsIndex], true))
        mSeparationsFree = keyword && (EqualIgnoringCase(keyword, "QvBlkOvpCtrlDEF") || IsOnOffOption(keyword, false));
}
