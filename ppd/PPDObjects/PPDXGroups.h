// PPDXGroups: a list of groups (plain groups, scroll panes and roll-downs) with a cursor; it never
// deletes them.
#pragma once

#include "PPDObjects/KeywordPositions.h"
#include "PointerList.h"
#include "Settings.h"

class PPDXGroup;

class PPDXGroups
{
public:
    PPDXGroups() = default;
    // Rebuilt from a saved model: each saved id's kind decided by its marker.
    explicit PPDXGroups(Settings& settings);
    virtual ~PPDXGroups() = default;
    PPDXGroups(const PPDXGroups&) = delete;
    PPDXGroups& operator=(const PPDXGroups&) = delete;

    void Add(PPDXGroup* group);
    // The listed groups that the current display options admit; 0 for options outside 0 to 3.
    SInt32 Count();
    bool Empty() { return Count() == 0; }
    // The admitted groups in insertion order.
    PPDXGroup* First();
    PPDXGroup* Next();
    // The first listed group (unfiltered) whose keyword equals the text (exact) or contains it;
    // the cursor stays where it is.
    PPDXGroup* Find(const char* keyword, const bool& exact) const;
    // The number of groups, then each admitted group under its id; the first failing status.
    OSStatus Save(Settings& settings);

private:
    PPDXGroup* Admitted(PointerListItr from);

    PointerList mList;
    PointerListItr mCursor;
    mutable KeywordPositions<PointerListItr> mKeywords;
};
