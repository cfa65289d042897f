/*
 * Adapts the PPD model's popup and boolean controls to one item interface for the colour panel's
 * windows. The base class builds the numbered lookups (nth name, nth keyword, value by keyword,
 * summary) out of the subclasses' first/next cursors. A popup's values are its 1-based item
 * numbers, while a boolean's are 0 and 1, and each subclass's cursors and numbering are made to
 * agree with its own values. Keywords and names are copied into callers' buffers of kTextSize
 * bytes.
 */
#include "TinctorItem.h"

#include "Diagnostics.h"
#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"

#include <cstring>

namespace {

// The size protocol of the items over a control's own (PPDXControl::PostScript).
int ControlPostScript(PPDXControl* control, unsigned char* buffer, int size)
{
    // A null control needs nothing and writes nothing.
    if (!control) return 0;
    // A first call with no buffer only measures. If 40 bytes are needed and size is 32, the result
    // is 40 and nothing is written, so the caller can retry with a larger buffer. Without a buffer
    // the result is -40.
    SInt32 needed = control->PostScript(nullptr);
    if (!buffer) return -needed;
    if (needed > 0 && needed <= size) control->PostScript(buffer);
    return needed;
}

} // namespace

CFStringRef CreateApplicationString(const char* text)
{
    return text ? CFStringCreateWithCString(kCFAllocatorDefault, text, GetApplicationTextEncoding()) : nullptr;
}

// All control slots start null; the keyword index -1 marks an item of the main pane until
// setKeywordIndex is called.
TinctorItem::TinctorItem() : mControls{}, mEnabled(true), mKeywordIndex(-1) {}

TinctorItem::~TinctorItem() = default;

void TinctorItem::CopyText(char* buffer, const char* text)
{
    if (!buffer || !text) return;
    // strncpy stops after kTextSize - 1 bytes, so a 300-byte text keeps its first 255 bytes plus
    // the terminator written on the next line.
    std::strncpy(buffer, text, kTextSize - 1);
    buffer[kTextSize - 1] = '\0';
}

ControlRef TinctorItem::getControl(int slot) const
{
    // A slot outside 0 to kControlSlots - 1 reads as null, and setControl ignores it.
    return slot >= 0 && slot < kControlSlots ? mControls[slot] : nullptr;
}

void TinctorItem::setControl(int slot, ControlRef control)
{
    if (slot >= 0 && slot < kControlSlots) mControls[slot] = control;
}

unsigned long TinctorItem::setDefaultValue()
{
    unsigned long value = getDefaultValue();
    setValue(value);
    return value;
}

bool TinctorItem::getFeatureDisplayName(CFStringRef& name)
{
    name = CreateApplicationString(getFeatureDisplayName());
    return name != nullptr;
}

bool TinctorItem::getFeatureSummaryInfo(CFStringRef& title, CFStringRef& value, bool& enabled)
{
    title = value = nullptr;
    enabled = isEnabled();
    // title is made first; if value then fails, title is released below so that a false result
    // leaves nothing for the caller to release.
    if (!getFeatureDisplayName(title)) return false;
    value = CreateApplicationString(getValueItemName(nullptr));
    if (value) return true;
    CFRelease(title);
    title = nullptr;
    return false;
}

const char* TinctorItem::getNthItemName(int n)
{
    if (n < 1) return nullptr;
    const char* name = getFirstItem();
    // The walk restarts at the first item on every call. For n = 3 it takes the first item and
    // then two next items; the loop stops early once the cursor runs out.
    for (int i = 1; name && i < n; ++i)
        name = getNextItem();
    return name;
}

const char* TinctorItem::getNthKeyword(int n)
{
    if (n < 1) return nullptr;
    const char* keyword = getFirstKeyword(nullptr, nullptr);
    for (int i = 1; keyword && i < n; ++i)
        keyword = getNextKeyword(nullptr, nullptr);
    return keyword;
}

const char* TinctorItem::getValueKeyword()
{
    return getNthKeyword(int(getValue()));
}

unsigned long TinctorItem::getValueByKeyword(const char* keyword)
{
    if (!keyword) return 0;
    unsigned long position = 1;
    // Positions count from 1 in cursor order, like popup values. With keywords "A", "B", "C", the
    // keyword "C" answers 3, so setValue with that result selects the option.
    for (const char* k = getFirstKeyword(nullptr, nullptr); k; k = getNextKeyword(nullptr, nullptr), ++position)
        if (std::strcmp(k, keyword) == 0) return position;
    return 0;
}

const char* TinctorItem::getValueItemName(char* out)
{
    // The value is used as the item number; a popup with nothing selected (0) gives null and
    // copies nothing.
    const char* name = getNthItemName(int(getValue()));
    CopyText(out, name);
    return name;
}

// ---- TinctorPPDItem -----------------------------------------------------------------------------

TinctorPPDItem::TinctorPPDItem(PPDXControl* control)
    : mPPDPUControl(control && control->Type() == kPopupControl ? static_cast<PPDXPopupControl*>(control) : nullptr)
{
    QalAssert(mPPDPUControl == nullptr, "mPPDPUControl == NULL!, should be a popup!!", __FILE__, __LINE__);
}

unsigned long TinctorPPDItem::getValue()
{
    return mPPDPUControl ? static_cast<unsigned long>(mPPDPUControl->GetValue()) : 0;
}

unsigned long TinctorPPDItem::getDefaultValue()
{
    return mPPDPUControl ? static_cast<unsigned long>(mPPDPUControl->DefaultValue()) : 0;
}

const char* TinctorPPDItem::getFeatureDisplayName()
{
    return mPPDPUControl ? mPPDPUControl->UserName() : nullptr;
}

const char* TinctorPPDItem::getFeatureKeyword()
{
    return mPPDPUControl ? mPPDPUControl->Keyword() : nullptr;
}

void TinctorPPDItem::setValue(unsigned long value)
{
    if (mPPDPUControl) mPPDPUControl->SetValue(SInt32(value));
}

int TinctorPPDItem::getFeaturePostScript(unsigned char* buffer, int size)
{
    return ControlPostScript(mPPDPUControl, buffer, size);
}

const char* TinctorPPDItem::getFirstItem()
{
    _PopupItem* item = mPPDPUControl ? mPPDPUControl->FirstItem() : nullptr;
    return item ? item->displayName() : nullptr;
}

const char* TinctorPPDItem::getNextItem()
{
    _PopupItem* item = mPPDPUControl ? mPPDPUControl->NextItem() : nullptr;
    return item ? item->displayName() : nullptr;
}

PPDXControl* TinctorPPDItem::getPPDControl()
{
    return mPPDPUControl;
}

namespace {

const char* DeliverOption(_PopupItem* item, char* keyword, char* name, void (*copy)(char*, const char*))
{
    // An item without a keyword answers null, which the callers' loops take as the end of the
    // options.
    if (!item || !item->mKeyword) return nullptr;
    const char* text = *item->mKeyword;
    copy(keyword, text);
    copy(name, item->displayName());
    return text;
}

} // namespace

const char* TinctorPPDItem::getFirstKeyword(char* keyword, char* name)
{
    return DeliverOption(mPPDPUControl ? mPPDPUControl->FirstItem() : nullptr, keyword, name, CopyText);
}

const char* TinctorPPDItem::getNextKeyword(char* keyword, char* name)
{
    return DeliverOption(mPPDPUControl ? mPPDPUControl->NextItem() : nullptr, keyword, name, CopyText);
}

// ---- TinctorBooleanItem -------------------------------------------------------------------------

TinctorBooleanItem::TinctorBooleanItem(PPDXControl* control)
    : mPPDBoolControl(control && control->Type() == kBooleanControl ? static_cast<PPDXBooleanControl*>(control)
                                                                    : nullptr)
{
    QalAssert(mPPDBoolControl == nullptr, "mPPDBoolControl == NULL!, should be a bool!!", __FILE__, __LINE__);
}

unsigned long TinctorBooleanItem::getValue()
{
    return mPPDBoolControl && mPPDBoolControl->IsTrue() ? 1 : 0;
}

unsigned long TinctorBooleanItem::getDefaultValue()
{
    return mPPDBoolControl && mPPDBoolControl->DefaultState() ? 1 : 0;
}

const char* TinctorBooleanItem::getFeatureDisplayName()
{
    return mPPDBoolControl ? mPPDBoolControl->UserName() : nullptr;
}

const char* TinctorBooleanItem::getFeatureKeyword()
{
    return mPPDBoolControl ? mPPDBoolControl->Keyword() : nullptr;
}

void TinctorBooleanItem::setValue(unsigned long value)
{
    if (mPPDBoolControl) mPPDBoolControl->SetValue(value != 0);
}

int TinctorBooleanItem::getFeaturePostScript(unsigned char* buffer, int size)
{
    return ControlPostScript(mPPDBoolControl, buffer, size);
}

const char* TinctorBooleanItem::getFirstItem()
{
    return mPPDBoolControl ? mPPDBoolControl->FalseDisplayText() : nullptr;
}

const char* TinctorBooleanItem::getNextItem()
{
    return mPPDBoolControl ? mPPDBoolControl->TrueDisplayText() : nullptr;
}

PPDXControl* TinctorBooleanItem::getPPDControl()
{
    return mPPDBoolControl;
}

const char* TinctorBooleanItem::getFirstKeyword(char* keyword, char*)
{
    // The boolean's only keyword is the feature's own. The name buffer is left untouched, and
    // getNextKeyword always ends the walk, so getValueByKeyword finds the own keyword at position
    // 1 and getValueKeyword gives it only when the value is 1.
    const char* own = getFeatureKeyword();
    CopyText(keyword, own);
    return own;
}

const char* TinctorBooleanItem::getNextKeyword(char*, char*)
{
    return nullptr;
}

const char* TinctorBooleanItem::getNthItemName(int n)
{
    // These numbers follow getValue's 0 and 1 rather than the base's 1-based count, so
    // getValueItemName names the current state: value 1 gives the true text.
    if (n == 0) return getFirstItem();
    if (n == 1) return getNextItem();
    return nullptr;
}
