// MixedMediaItem: one PPD feature of the mixed-media pane's body settings (media type, paper
// source, page size) as an element of the feature list, bound to the pane's popup once placed;
// MixedMediaPPDItem wraps a PPD popup, MixedMediaBooleanItem a PPD boolean.
#pragma once

#include "PtrLinkList.h"

#include <Carbon/Carbon.h>

#include <cstddef>

class PPDXBooleanControl;
class PPDXControl;
class PPDXPopupControl;

class MixedMediaItem : public LinkElement_Dual
{
public:
    MixedMediaItem() = default;
    ~MixedMediaItem() override = default;

    // A popup's 1-based value, a boolean's 1 (true) or 0.
    virtual unsigned long getValue() = 0;
    virtual unsigned long getDefaultValue() = 0;
    // The control's display name and keyword (with "*"), or null.
    virtual const char* getFeatureDisplayName() = 0;
    virtual const char* getFeatureKeyword() = 0;
    virtual void setValue(unsigned long value) = 0;
    // The size protocol of the panels: without a buffer minus the PostScript's length; with a
    // buffer too small for it the length and nothing written; else the bytes written and their
    // length.
    virtual int getFeaturePostScript(unsigned char* buffer, int size) = 0;
    // The options' display names in order, null past the end.
    virtual const char* getFirstItem() = 0;
    virtual const char* getNextItem() = 0;
    virtual PPDXControl* getPPDXControl() = 0;
    // The options' keywords in order (null past the end); each given buffer gets the keyword and
    // the display name, cut to its size.
    virtual const char* getFirstKeyword(char* keyword, size_t keywordSize, char* name, size_t nameSize) = 0;
    virtual const char* getNextKeyword(char* keyword, size_t keywordSize, char* name, size_t nameSize) = 0;
    // The n-th display name of getFirstItem and getNextItem (from 1), null out of reach.
    virtual const char* getNthItemName(int n);
    virtual const char* getValueKeyword();
    // The 1-based position of the option keyword, 0 when absent.
    virtual unsigned long getValueByKeyword(const char* keyword);
    // The value's keyword as a new CFString (application text encoding), null without one.
    virtual CFStringRef getValueKeywordCFString();
    // The n-th keyword of getFirstKeyword and getNextKeyword (from 1), null out of reach.
    virtual const char* getNthKeyword(int n);
    // The display name of the value, also copied into buffer (cut to its size) when one is given.
    virtual const char* getValueItemName(char* buffer, size_t size);
    virtual void setFeatureEnabled() { mInSummary = true; }
    virtual void setFeatureDisabled() { mInSummary = false; }
    virtual int itemCount() { return 0; }

    // New CFStrings (application text encoding) of the display name and keyword; false without.
    bool getFeatureDisplayName(CFStringRef& name);
    bool getFeatureKeyword(CFStringRef& keyword);
    // The display name and the value's display name, and whether the feature is in the summary;
    // false when a text is missing. The C form cuts each text to its buffer's size.
    bool getFeatureSummaryInfo(CFStringRef& title, CFStringRef& value, bool& show);
    bool getFeatureSummaryInfo(char* title, size_t titleSize, char* value, size_t valueSize, bool& show);

    ControlRef Control() const { return mControl; }
    void SetControl(ControlRef control) { mControl = control; }
    bool HasFixedSlot() const { return mFixedSlot; }
    void SetFixedSlot(bool fixed) { mFixedSlot = fixed; }

private:
    ControlRef mControl = nullptr;
    bool mInSummary = true;
    bool mFixedSlot = false;
};

class MixedMediaPPDItem : public MixedMediaItem
{
public:
    explicit MixedMediaPPDItem(PPDXPopupControl* popup) : mPopup(popup) {}

    unsigned long getValue() override;
    unsigned long getDefaultValue() override;
    const char* getFeatureDisplayName() override;
    const char* getFeatureKeyword() override;
    void setValue(unsigned long value) override;
    int getFeaturePostScript(unsigned char* buffer, int size) override;
    const char* getFirstItem() override;
    const char* getNextItem() override;
    PPDXControl* getPPDXControl() override;
    const char* getFirstKeyword(char* keyword, size_t keywordSize, char* name, size_t nameSize) override;
    const char* getNextKeyword(char* keyword, size_t keywordSize, char* name, size_t nameSize) override;
    int itemCount() override;

private:
    PPDXPopupControl* mPopup;
};

class MixedMediaBooleanItem : public MixedMediaItem
{
public:
    explicit MixedMediaBooleanItem(PPDXBooleanControl* boolean) : mBoolean(boolean) {}

    unsigned long getValue() override;
    unsigned long getDefaultValue() override;
    const char* getFeatureDisplayName() override;
    const char* getFeatureKeyword() override;
    // Any non-zero value sets the boolean true.
    void setValue(unsigned long value) override;
    int getFeaturePostScript(unsigned char* buffer, int size) override;
    // The false display text, then the true one.
    const char* getFirstItem() override;
    const char* getNextItem() override;
    PPDXControl* getPPDXControl() override;
    // The control's own keyword; there is no next one.
    const char* getFirstKeyword(char* keyword, size_t keywordSize, char* name, size_t nameSize) override;
    const char* getNextKeyword(char* keyword, size_t keywordSize, char* name, size_t nameSize) override;
    // 0 the false text, 1 the true text, else null.
    const char* getNthItemName(int n) override;

private:
    PPDXBooleanControl* mBoolean;
    // Where getFirstItem and getNextItem stand: 0 before the false text, 1 at it, 2 at the true text.
    int mWalk = 0;
};
