#include "ServerChoices.h"

#include "MediaProfileChoice.h"
#include "OptionSpellings.h"
#include "TinctorBIDIItem.h"
#include "TinctorItemList.h"
#include "TinctorKeywords.h"

#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"

#include <utility>
#include <vector>

namespace {

// An expert feature's server popup and the PPD's own popup of it.
struct Twin
{
    PPDXPopupControl* server;
    PPDXPopupControl* own;
    int index;
};

std::vector<Twin> Twins(QalPPD* ppd)
{
    std::vector<Twin> twins;
    PPDXRollDown* rollDown = ppd ? FindColorRollDown(*ppd) : nullptr;
    PPDXControls* controls = rollDown ? rollDown->Controls() : nullptr;
    if (!controls) return twins;
    std::vector<std::pair<PPDXPopupControl*, int>> servers;
    for (PPDXPopupControl* popup = controls->FirstPopupControl(); popup; popup = controls->NextPopupControl()) {
        if (!isBidiKeyword(popup->Keyword())) continue;
        const int index = ExpertColorKeywords::findTinctorKeywordIdx(BidiBaseKeyword(popup->Keyword()).c_str());
        if (index > 0) servers.emplace_back(popup, index);
    }
    // Finding a popup moves the cursor the walk above goes by.
    for (const auto& [server, index] : servers)
        if (PPDXPopupControl* own = controls->FindPopup(gTinctorKeywords[index], true))
            twins.push_back({server, own, index});
    return twins;
}

// The output profile on the media's profile or the server's default: the same two options in
// both lists, held by the PPD's popup.
bool MediaChoice(const Twin& twin, const MediaProfileChoice& media)
{
    return twin.index == kQvOutProfileIndex && media.offered() && media.current() < MediaProfileChoice::kOutputProfile;
}

// The popup's option that stands for the keyword; 0 when none does.
SInt32 StandingFor(PPDXPopupControl* popup, const char* keyword)
{
    TinctorPPDItem item(popup);
    return SInt32(FindOption(&item, keyword));
}

} // namespace

void ServerChoices::ToPPD(QalPPD* ppd)
{
    const MediaProfileChoice media(ppd);
    for (const Twin& twin : Twins(ppd)) {
        const SInt32 chosen = twin.server->GetValue();
        if (chosen < 1 || MediaChoice(twin, media)) continue;
        const SInt32 own = StandingFor(twin.own, twin.server->ItemKeyword(chosen));
        twin.own->SetValue(own ? own : twin.own->DefaultValue());
    }
}

void ServerChoices::ToServer(QalPPD* ppd)
{
    const MediaProfileChoice media(ppd);
    for (const Twin& twin : Twins(ppd)) {
        const SInt32 own = twin.own->GetValue();
        if (own < 1 || MediaChoice(twin, media)) continue;
        twin.server->SetValue(StandingFor(twin.server, twin.own->ItemKeyword(own)));
    }
}
