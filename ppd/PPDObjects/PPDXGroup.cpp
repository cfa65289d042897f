/*
 * Implements the three group kinds, which differ in what they list and in the marker written after
 * the element's items. Each Save override passes its own kind tag to SaveWithMarker, so a reader
 * can tell the kinds apart by which marker exists under an id. A roll-down creates and owns a
 * PPDXControls list, and a scroll pane creates and owns a PPDXGroups list. Both constructors make
 * the list, and the destructor deletes it.
 */
#include "PPDObjects/PPDXGroup.h"

#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDObjects/PPDXSettingsItems.h"

using namespace PPDXItem;

PPDXGroup::PPDXGroup(const char* keyword, CFStringRef displayName, const bool& visible)
    : PPDXElement(keyword, displayName, visible)
{
}

PPDXGroup::PPDXGroup(Settings& settings, const SInt32& id) : PPDXElement(settings, id) {}

PPDXGroup::~PPDXGroup() = default;

OSStatus PPDXGroup::SaveWithMarker(Settings& settings, const SInt32& id, UInt32 marker)
{
    OSStatus status = PPDXElement::Save(settings, id);
    // The marker is added only after the element's items succeed, so a failed save leaves no kind
    // marker for that id.
    if (status == noErr) status = AddMarker(settings, marker, id);
    return status;
}

OSStatus PPDXGroup::Save(Settings& settings, const SInt32& id)
{
    return SaveWithMarker(settings, id, kGroupMarker);
}

PPDXRollDown::PPDXRollDown(const char* keyword, CFStringRef displayName, const bool& visible)
    : PPDXGroup(keyword, displayName, visible), mControls(new PPDXControls)
{
}

PPDXRollDown::PPDXRollDown(Settings& settings, const SInt32& id)
    : PPDXGroup(settings, id), mControls(new PPDXControls)
{
}

PPDXRollDown::~PPDXRollDown()
{
    // Deletes only the list object. The controls it points to are not deleted here.
    delete mControls;
}

OSStatus PPDXRollDown::Save(Settings& settings, const SInt32& id)
{
    return SaveWithMarker(settings, id, kRollDownMarker);
}

PPDXScrollPane::PPDXScrollPane(const char* keyword, CFStringRef displayName, const bool& visible)
    : PPDXGroup(keyword, displayName, visible), mRollDowns(new PPDXGroups)
{
}

PPDXScrollPane::PPDXScrollPane(Settings& settings, const SInt32& id)
    : PPDXGroup(settings, id), mRollDowns(new PPDXGroups)
{
}

PPDXScrollPane::~PPDXScrollPane()
{
    // Deletes the list of roll-downs, not the roll-downs themselves.
    delete mRollDowns;
}

OSStatus PPDXScrollPane::Save(Settings& settings, const SInt32& id)
{
    return SaveWithMarker(settings, id, kScrollPaneMarker);
}
