// PPDXProperties: the list of property pages with a cursor; it never deletes them.
#pragma once

#include "PPDObjects/KeywordPositions.h"
#include "PointerList.h"
#include "Settings.h"

class PPDXProperty;

class PPDXProperties
{
public:
    PPDXProperties() = default;
    // Rebuilt from a saved model: one page per saved id.
    explicit PPDXProperties(Settings& settings);
    virtual ~PPDXProperties() = default;
    PPDXProperties(const PPDXProperties&) = delete;
    PPDXProperties& operator=(const PPDXProperties&) = delete;

    void Add(PPDXProperty* page);
    bool Empty() const { return mList.Empty(); }
    SInt32 Count() const { return SInt32(mList.Size()); }
    // Every listed page in order, unfiltered.
    PPDXProperty* First();
    PPDXProperty* Next();
    // The first page whose keyword equals the text (exact) or contains it; the cursor is left on it
    // as First/Next would.
    PPDXProperty* Find(const char* keyword, const bool& exact);
    // The number of pages, then each page under its id; the first failing status.
    OSStatus Save(Settings& settings);

private:
    PointerList mList;
    PointerListItr mCursor;
    KeywordPositions<PointerListItr> mKeywords;
};
