// ExpertColorRules: the Expert Color option rules over an expert item list and its PPD model:
// what each feature's choice does to the others (their values, their enabled marks, the options
// left to choose) and which stages of the colour-flow diagram are on the path in use. A list's
// start, the Expert Color window's binding and every change run them; the window only shows what
// they leave. Options are looked up with case ignored (FindOption), as servers spell them.
#pragma once

#include "TinctorItem.h"
#include "TinctorKeywords.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class PPDXBooleanControl;
class PPDXPopupControl;
class QalPPD;
class TinctorItemList;

class ExpertColorRules
{
public:
    // The option keywords that servers and PPDs spell in two ways, as the list spells them (in
    // the order of kOptionForms).
    enum SpecialKeyword
    {
        kRGBSepOutput,
        kRGBSepSimulation,
        kCMYKSimSpeedQuick,
        kCMYKSimSpeedSourceGCR,
        kCMYKSimSpeedOutputGCR,
        kBlackOverprintStyleText,
        kBlackOverprintStyleTextGraphics,
        kSpecialKeywordCount
    };

    // The stages of the diagram on the path in use, and whether a black-overprint feature was seen.
    struct PathFlags
    {
        bool spotColorsOn = false, pureBlackOn = false, blackOverprintOn = false, blackOverprintForced = false;
        bool rgbSimulationPath = true, rgbOutputPath = true, rgbSourceNone = false, cmykSimulationBypassed = false;
        bool blackOverprintSeen = false;
    };

    // Over the list (not owned) and its model: server mode when the list comes from the print
    // server. Nothing runs yet.
    explicit ExpertColorRules(TinctorItemList* list);

    // Every item's rule over the value it has, in the list's order, from a clean outcome.
    void Run();
    // The rule of an item the user just chose an option of, and that of each feature it changes
    // in turn. Beside what Run does, a choice may set another feature's value where Run only
    // constrains (the server's RGB separation on Output turns its black-only gray of RGB on).
    void Changed(TinctorItem* item);

    const PathFlags& flags() const { return mFlags; }
    // The options (1-based) of feature k left to choose; empty when the rules leave every one.
    const std::vector<unsigned long>& Choosable(int k) const;
    // The rules decided whether feature k is enabled (its item's mark says how).
    bool DecidesEnabled(int k) const;
    // The RGB source is "Other" (the Custom setup is offered); empty until its rule ran.
    std::optional<bool> CustomSource() const { return mCustomSource; }
    // What the rule that ran last said of the main pane's separations check box; empty when none did.
    std::optional<bool> SeparationsFree() const { return mSeparationsFree; }
    const char* specialKeyword(SpecialKeyword which) const { return mSpecialKeywords[which].c_str(); }

private:
    TinctorItem* Item(int k) const;
    PPDXPopupControl* ModelPopup(int k) const;
    bool SeparationsOn() const;
    bool IsSpecial(const char* keyword, SpecialKeyword which) const;
    // The item of k takes the value; when that changes it, its rule runs (no choice of the user's).
    void Set(int k, unsigned long value);
    void SetDefault(int k);
    // The "ON" (else "True") or "OFF" (else "False") option; nothing when the item has neither.
    void SetOnOff(int k, bool on);
    void Enable(int k, bool enabled);
    // Only these options of k can be chosen (zeros, options the item lacks, are left out); none
    // left frees every option.
    void Restrict(int k, std::vector<unsigned long> options);
    // chosen: the user chose the item's option (Changed), not a rule nor a run over every value.
    void Dispatch(TinctorItem* item, bool chosen);

    // The rules by feature.
    void RGBSource(TinctorItem* item);
    void CMYKSimulation(TinctorItem* item);
    void RGBSeparation(TinctorItem* item, bool chosen);
    void SimulationSpeed(TinctorItem* item);
    void SpotColors(TinctorItem* item);
    void PureBlack(TinctorItem* item);
    void BlackOverprint(TinctorItem* item, int k);
    // The black-overprint control under pure black's force (Off alone) and under the pane's
    // separations (Printer's Default or Off): the options left, a value outside them Off.
    void OverprintControlChoices();

    TinctorItemList* mList;
    QalPPD* mPPD;
    bool mServerMode;
    std::array<std::string, kSpecialKeywordCount> mSpecialKeywords;
    PathFlags mFlags;
    std::array<std::vector<unsigned long>, kLastExpertKeywordIndex + 1> mChoosable;
    std::array<bool, kLastExpertKeywordIndex + 1> mDecidesEnabled;
    std::optional<bool> mCustomSource;
    std::optional<bool> mSeparationsFree;
};
