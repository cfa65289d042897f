// The groups of the page tree: PPDXGroup (a named group, plain when it sits on no scroll pane),
// PPDXScrollPane (a property page's pane, holding roll-downs) and PPDXRollDown (holding controls).
#pragma once

#include "PPDObjects/PPDXElement.h"

class PPDXControls;
class PPDXGroups;

class PPDXGroup : public PPDXElement
{
public:
    PPDXGroup(const char* keyword, CFStringRef displayName, const bool& visible);
    PPDXGroup(Settings& settings, const SInt32& id);
    ~PPDXGroup() override;

    // The element's items and the plain-group marker.
    OSStatus Save(Settings& settings, const SInt32& id) override;

protected:
    // The element's items and the given kind marker.
    OSStatus SaveWithMarker(Settings& settings, const SInt32& id, UInt32 marker);
};

// Lists the controls placed in it; it never deletes them.
class PPDXRollDown : public PPDXGroup
{
public:
    PPDXRollDown(const char* keyword, CFStringRef displayName, const bool& visible);
    PPDXRollDown(Settings& settings, const SInt32& id);
    ~PPDXRollDown() override;

    OSStatus Save(Settings& settings, const SInt32& id) override;

    PPDXControls* Controls() const { return mControls; }

private:
    PPDXControls* mControls;
};

// Lists its roll-downs; it never deletes them.
class PPDXScrollPane : public PPDXGroup
{
public:
    PPDXScrollPane(const char* keyword, CFStringRef displayName, const bool& visible);
    PPDXScrollPane(Settings& settings, const SInt32& id);
    ~PPDXScrollPane() override;

    OSStatus Save(Settings& settings, const SInt32& id) override;

    PPDXGroups* RollDowns() const { return mRollDowns; }

private:
    PPDXGroups* mRollDowns;
};
