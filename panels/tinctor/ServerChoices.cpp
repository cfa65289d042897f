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

ServerChoices::PPDChoices ServerChoices::TakeFromPPD(QalPPD* ppd)
{
    PPDChoices choices{};
    PPDXRollDown* rollDown = ppd ? FindColorRollDown(*ppd) : nullptr;
    PPDXControls* controls = rollDown ? rollDown->Controls() : nullptr;
    for (PPDXPopupControl* popup = controls ? controls->FirstPopupControl() : nullptr; popup;
         popup = controls->NextPopupControl()) {
        const int index = ExpertColorKeywords::findTinctorKeywordIdx(popup->Keyword());
        if (index > 0) choices[size_t(index)] = {popup->GetValue(), popup->DefaultValue()};
    }
    return choices;
}

void ServerChoices::ToServer(QalPPD* ppd, const PPDChoices& choices)
{
    const MediaProfileChoice media(ppd);
    for (const Twin& twin : Twins(ppd)) {
        const PPDChoice& own = choices[size_t(twin.index)];
        const bool changed = own.value >= 1 && own.value != own.defaultValue;
        const SInt32 kept = changed ? StandingFor(twin.server, twin.own->ItemKeyword(own.value)) : 0;
        TinctorBIDIItem server(twin.server);
        if (twin.index != kQvOutProfileIndex || !media.offered()) {
            twin.server->SetValue(kept ? kept : SInt32(server.getDefaultValue()));
            continue;
        }
        // The output profile: the media's profile kept, a profile of the server's standing for the
        // PPD's, else where a server's list starts.
        if (changed && own.value == media.media()) {
            media.applyServer(&server, own.value);
        } else if (kept && own.value >= MediaProfileChoice::kOutputProfile) {
            twin.own->SetValue(own.value);
            twin.server->SetValue(kept);
        } else {
            const SInt32 start = media.serverStart();
            media.applyServer(&server, start);
            if (start == MediaProfileChoice::kOutputProfile) twin.server->SetValue(SInt32(server.getDefaultValue()));
        }
    }
}
