// PPDXProperty: a property page of the page tree, with its scroll pane and where it is shown.
#pragma once

#include "PPDObjects/PPDXElement.h"

class PPDXScrollPane;

class PPDXProperty : public PPDXElement
{
public:
    PPDXProperty(const char* keyword, CFStringRef displayName, const bool& visible, const bool& showInPrintProp,
                 const bool& showInApp);
    // The two flags are read as 4-byte items; reading stops at the first that is missing.
    PPDXProperty(Settings& settings, const SInt32& id);
    ~PPDXProperty() override;

    // The element's items and the two flags.
    OSStatus Save(Settings& settings, const SInt32& id) override;

    // Shown in the print dialog's properties ("Prop"), and in the application ("App").
    bool ShowInPrintProp() const { return mShowInPrintProp != 0; }
    bool ShowInApp() const { return mShowInApp != 0; }
    // The page's scroll pane (not owned), or null.
    PPDXScrollPane* GetScrollDown() const { return mScrollPane; }
    void SetScrollDown(PPDXScrollPane* pane) { mScrollPane = pane; }

private:
    PPDXScrollPane* mScrollPane;
    UInt32 mShowInPrintProp;
    UInt32 mShowInApp;
};
