#include "PanelNeeds.h"

#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDX/QalPPD.h"

#include <vector>

namespace {

// The roll-down of that name, or null.
PPDXRollDown* RollDown(QalPPD& model, const char* name)
{
    PPDXGroups* groups = model.GetGroups();
    return dynamic_cast<PPDXRollDown*>(groups ? groups->Find(name, true) : nullptr);
}

std::string Alternatives(const std::vector<const char*>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    return text;
}

// The image-shift panel: the four offsets as ranges in a roll-down JxVantel, JxFinishing or JxLayout.
std::string ImageShift(QalPPD& model)
{
    const std::vector<const char*> groups = {"JxVantel", "JxFinishing", "JxLayout"};
    const std::vector<const char*> ranges = {"*QvImageFrontX", "*QvImageFrontY", "*QvImageBackX", "*QvImageBackY"};
    std::string first;
    for (const char* name : groups) {
        PPDXRollDown* rollDown = RollDown(model, name);
        if (!rollDown) continue;
        PPDXControls* controls = rollDown->Controls();
        std::string missing;
        for (const char* range : ranges)
            if (controls && !controls->FindRangeControl(range, true) && missing.empty()) missing = range;
        if (missing.empty()) return {};
        if (first.empty()) first = "the roll-down " + std::string(name) + " has no range " + missing;
    }
    return first.empty() ? "the PPD has no roll-down " + Alternatives(groups) : first;
}

// The mixed-media panel: the popups (or booleans) *QvMediaType, *InputSlot and *PageSize in the
// roll-down JxPaperSource.
std::string MixedMedia(QalPPD& model)
{
    PPDXRollDown* rollDown = RollDown(model, "JxPaperSource");
    if (!rollDown) return "the PPD has no roll-down JxPaperSource";
    PPDXControls* controls = rollDown->Controls();
    for (const char* keyword : {"*QvMediaType", "*InputSlot", "*PageSize"})
        if (!controls || (!controls->FindPopup(keyword, true) && !controls->FindBoolean(keyword, true)))
            return "the roll-down JxPaperSource has no popup " + std::string(keyword);
    return {};
}

// The job-notes panel: a job note.
std::string JobNotes(QalPPD& model)
{
    PPDXControls* controls = model.GetControls();
    return controls && controls->FirstJobNote() ? std::string() : "the PPD has no job note (*%QalJobNote)";
}

// The booklet panel: the range *QvBookMargin, or a range flagged WithConvUnits.
std::string Booklet(QalPPD& model)
{
    PPDXControls* controls = model.GetControls();
    if (!controls || controls->FindRangeControl("*QvBookMargin", true)) return {};
    for (PPDXRangeControl* range = controls->FirstRangeControl(); range; range = controls->NextRangeControl())
        if (range->FindControlFlag("WithConvUnits")) return {};
    return "the PPD has no range *QvBookMargin and no range flagged WithConvUnits";
}

}  // namespace

std::string MissingForPanel(QalPPD& model, const std::string& bundleID)
{
    // The panels' identities end in their deliverable's code.
    const std::string code = bundleID.substr(bundleID.find_last_of('.') + 1);
    if (code == "VnTl") return ImageShift(model);
    if (code == "PTmp") return MixedMedia(model);
    if (code == "KJbn") return JobNotes(model);
    if (code == "PlCt") return Booklet(model);
    return {};
}
