/*
 * Turns each keyword of a TinctorSession into a ServerPopup, a short-lived holder of the popup's
 * keyword plus "Bidi", its display text, items and default. The holder is then passed to the
 * QalPPD model to create or reconcile. It owns its items and default until a model call answers
 * true; TakenOver then empties them, so the destructor frees only what the model did not take.
 */
#include "StTinctorToPPDManager.h"

#include "KeywordContainer.h"
#include "TinctorSession.h"

#include "CString.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDX/QalPPD.h"

#include <string>
#include <vector>

namespace {

constexpr char kTinctorGroup[] = "JxTinctor";
constexpr char kColorGroup[] = "JxColor";

// The popup that one server keyword makes: its keyword, display text, items and default, held
// until the model takes them over.
class ServerPopup
{
public:
    explicit ServerPopup(const KeywordContainer& container)
        : mKeyword(std::string(container.GetKeyword()) + "Bidi"),
          mDefault(new CString(container.GetDefaultItem()))
    {
        // The display text in the system encoding, whole; empty when it can't be converted.
        if (CFStringRef name = container.GetLocalizedName()) {
            // The buffer is the encoding's maximum byte count plus one for the terminator, so a
            // whole name fits; a failed conversion leaves mDisplay empty rather than partial.
            std::vector<char> display(size_t(CFStringGetMaximumSizeForEncoding(CFStringGetLength(name),
                                                                               CFStringGetSystemEncoding())) +
                                      1);
            if (CFStringGetCString(name, display.data(), CFIndex(display.size()),
                                   CFStringGetSystemEncoding()))
                mDisplay = display.data();
        }
        for (auto setting = container.FirstSetting(); setting != container.EndSetting(); ++setting) {
            // Each item is allocated here and held in mItems. Its display name is a
            // CFStringCreateCopy of the localized name and stays unset when the setting has none.
            auto* item = new _PopupItem;
            item->mKeyword = new CString((*setting)->GetName());
            if (CFStringRef name = (*setting)->GetLocalizedName())
                item->mDisplayName = CFStringCreateCopy(kCFAllocatorDefault, name);
            mItems.PushBack(item);
        }
    }

    ~ServerPopup()
    {
        for (auto item = mItems.Begin(); item != mItems.End(); ++item)
            delete static_cast<_PopupItem*>(*item);
        delete mDefault;
    }

    ServerPopup(const ServerPopup&) = delete;
    ServerPopup& operator=(const ServerPopup&) = delete;

    bool ExistsIn(QalPPD& ppd) const
    {
        CNTL_TYPE kind;
        // A control found under the keyword counts only when it is a popup; any other kind sends
        // the keyword to CreateIn.
        return ppd.GetControls() &&
               dynamic_cast<PPDXPopupControl*>(ppd.GetControls()->Find(mKeyword.c_str(), kind, true));
    }

    void CreateIn(QalPPD& ppd, const char* group)
    {
        // When the model answers false, ownership stays here and the destructor frees the items
        // and the default.
        if (ppd.PPDCreatePopupMenu(group, mKeyword.c_str(), mDisplay.c_str(), mItems, mDefault)) TakenOver();
    }

    void ReconcileIn(QalPPD& ppd)
    {
        if (ppd.PPDReconcilePopupMenu(mKeyword.c_str(), mDisplay.c_str(), mItems, mDefault)) TakenOver();
    }

private:
    void TakenOver()
    {
        mItems.MakeEmpty();
        mDefault = nullptr;
    }

    std::string mKeyword;
    std::string mDisplay;
    PointerList mItems;
    CString* mDefault;
};

// The model's colour roll-down: "JxTinctor", else "JxColor"; "JxTinctor" when it has neither.
const char* ColourRollDown(QalPPD& ppd)
{
    PPDXGroups* groups = ppd.GetGroups();
    // "JxTinctor" is tried before "JxColor", and a group of either name counts only when it is a
    // roll-down.
    for (const char* name : {kTinctorGroup, kColorGroup})
        if (groups && dynamic_cast<PPDXRollDown*>(groups->Find(name, true))) return name;
    return kTinctorGroup;
}

} // namespace

StTinctorToPPDManager::StTinctorToPPDManager(TinctorSession* session, QalPPD* ppd)
{
    if (!session || !ppd) return;
    const char* group = ColourRollDown(*ppd);
    for (auto entry = session->KeywordObjectBegin(); entry != session->KeywordObjectEnd(); ++entry) {
        // A fresh holder for each keyword, destroyed at the end of each pass along with whatever
        // the model did not take.
        ServerPopup popup(*entry->second);
        if (popup.ExistsIn(*ppd))
            popup.ReconcileIn(*ppd);
        else
            popup.CreateIn(*ppd, group);
    }
}

StResyncTinctorToPPDManager::StResyncTinctorToPPDManager(TinctorSession* session, QalPPD* ppd)
{
    if (!session || !ppd) return;
    // Resync only reconciles and never creates, so what happens for a keyword with no popup is up
    // to the model.
    for (auto entry = session->KeywordObjectBegin(); entry != session->KeywordObjectEnd(); ++entry)
        ServerPopup(*entry->second).ReconcileIn(*ppd);
}
