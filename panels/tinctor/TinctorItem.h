// TinctorItem: a colour feature of the PPD model as the colour panel's windows see it (value,
// default, option names and keywords, summary, PostScript), whatever control kind lies beneath;
// TinctorPPDItem wraps a popup, TinctorBooleanItem a boolean. A list links and owns its items.
#pragma once

#include "PtrLinkList.h"

#include <Carbon/Carbon.h>

class PPDXBooleanControl;
class PPDXControl;
class PPDXPopupControl;

// A new CFString of an item's text (a name or keyword, in the application text encoding); null
// for null or a text that does not decode. The caller releases it.
CFStringRef CreateApplicationString(const char* text);

class TinctorItem : public LinkElement_Dual
{
public:
    // Window controls bound to the item; the windows keep the control that shows it in slot 0.
    static constexpr int kControlSlots = 12;
    // The size of every caller's buffer that the item copies a keyword or a name into; a longer
    // text is cut and terminated.
    static constexpr int kTextSize = 256;

    TinctorItem();
    ~TinctorItem() override;

    // Popup values are the PPD's 1-based item numbers (0: nothing selected); booleans 0 or 1.
    virtual unsigned long getValue() = 0;
    virtual unsigned long getDefaultValue() = 0;
    // Sets the default value and answers it.
    virtual unsigned long setDefaultValue();
    // Texts are the PPD model's, in the system encoding.
    virtual const char* getFeatureDisplayName() = 0;
    virtual const char* getFeatureKeyword() = 0;
    virtual void setValue(unsigned long value) = 0;
    // With a buffer: the needed length n, the text written only when n <= size. Without one: -n.
    virtual int getFeaturePostScript(unsigned char* buffer, int size) = 0;
    // The option display names: the first, then the next; null at the end.
    virtual const char* getFirstItem() = 0;
    virtual const char* getNextItem() = 0;
    virtual PPDXControl* getPPDControl() = 0;
    // The option keywords, each also copied into keyword and its display name into name when
    // those buffers (kTextSize bytes) are given; null at the end.
    virtual const char* getFirstKeyword(char* keyword, char* name) = 0;
    virtual const char* getNextKeyword(char* keyword, char* name) = 0;

    // title: a new CFString of the display name; value: one of the selected option's name;
    // enabled: the enabled mark. False, with nothing left to release, when either is missing.
    virtual bool getFeatureSummaryInfo(CFStringRef& title, CFStringRef& value, bool& enabled);
    // Counted from 1 along getFirstItem/getNextItem; null for n below 1 or past the last.
    virtual const char* getNthItemName(int n);
    // getNthKeyword(getValue()).
    virtual const char* getValueKeyword();
    // The 1-based position of the keyword among the option keywords; 0 when absent or null.
    virtual unsigned long getValueByKeyword(const char* keyword);
    // Counted from 1 along getFirstKeyword/getNextKeyword; null outside.
    virtual const char* getNthKeyword(int n);
    // getNthItemName(getValue()), also copied into out (kTextSize bytes) when both exist.
    virtual const char* getValueItemName(char* out);
    virtual void enableItem() { mEnabled = true; }
    virtual void disableItem() { mEnabled = false; }

    // A new CFString of the display name in the application text encoding; false and nothing
    // made without a name.
    bool getFeatureDisplayName(CFStringRef& name);
    bool isEnabled() const { return mEnabled; }
    void setKeywordIndex(short index) { mKeywordIndex = index; }
    // The index in gTinctorKeywords; -1 for the main pane's items.
    short getKeywordIndex() const { return mKeywordIndex; }
    ControlRef getControl(int slot) const;
    void setControl(int slot, ControlRef control);

protected:
    // Copies text into a caller's buffer of kTextSize bytes (cut and terminated); nothing for a
    // null buffer or text.
    static void CopyText(char* buffer, const char* text);

private:
    ControlRef mControls[kControlSlots];
    bool mEnabled;
    short mKeywordIndex;
};

class TinctorPPDItem : public TinctorItem
{
public:
    // A control that is not a popup leaves the item without one.
    explicit TinctorPPDItem(PPDXControl* control);

    unsigned long getValue() override;
    unsigned long getDefaultValue() override;
    const char* getFeatureDisplayName() override;
    const char* getFeatureKeyword() override;
    void setValue(unsigned long value) override;
    int getFeaturePostScript(unsigned char* buffer, int size) override;
    // The popup's own item cursor.
    const char* getFirstItem() override;
    const char* getNextItem() override;
    PPDXControl* getPPDControl() override;
    const char* getFirstKeyword(char* keyword, char* name) override;
    const char* getNextKeyword(char* keyword, char* name) override;

    PPDXPopupControl* getPopup() const { return mPPDPUControl; }

protected:
    PPDXPopupControl* mPPDPUControl;
};

class TinctorBooleanItem : public TinctorItem
{
public:
    // A control that is not a boolean leaves the item without one.
    explicit TinctorBooleanItem(PPDXControl* control);

    unsigned long getValue() override;
    unsigned long getDefaultValue() override;
    const char* getFeatureDisplayName() override;
    const char* getFeatureKeyword() override;
    void setValue(unsigned long value) override;
    int getFeaturePostScript(unsigned char* buffer, int size) override;
    // The false text first, then the true text on every later call.
    const char* getFirstItem() override;
    const char* getNextItem() override;
    PPDXControl* getPPDControl() override;
    // The control's own keyword, once.
    const char* getFirstKeyword(char* keyword, char* name) override;
    const char* getNextKeyword(char* keyword, char* name) override;
    // 0: the false text, 1: the true text, else null.
    const char* getNthItemName(int n) override;

private:
    PPDXBooleanControl* mPPDBoolControl;
};
