/*
 * Implements the items the mixed-media list holds. A shared base finds options by position or
 * keyword by walking the first/next item and keyword methods, and two subclasses answer those
 * methods from a PPD popup or a PPD boolean. Texts from the controls are C strings; helpers turn
 * them into new CFStrings in the application text encoding or copy them, cut and terminated, into
 * caller buffers. Every lookup by position restarts the item's first/next walk, so a walk in
 * progress elsewhere is lost. PostScript requests follow the panels' size protocol through one
 * shared helper.
 */
#include "MixedMediaItem.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"

#include <CoreServices/TextCommon.h>

#include <algorithm>
#include <cstring>

namespace {

// A null text gives null rather than an empty string; the caller owns any string returned.
CFStringRef CreateAppText(const char* text)
{
    return text ? CFStringCreateWithCString(kCFAllocatorDefault, text, GetApplicationTextEncoding()) : nullptr;
}

// The panels' size protocol over a control's PostScript.
int DeliverPostScript(PPDXControl* control, unsigned char* buffer, int size)
{
    if (!control) return 0;
    // Asking with a null buffer gives the length. For a length of 120: with no buffer the answer
    // is -120; with size 100 it is 120 and nothing is written; with size 200 the text is written
    // and PostScript's result is returned.
    SInt32 length = control->PostScript(nullptr);
    if (!buffer) return -length;
    if (length > size) return length;
    return control->PostScript(buffer);
}

// Copies text into buffer, cut to size - 1 bytes and terminated; nothing without a buffer.
void CopyText(const char* text, char* buffer, size_t size)
{
    if (!buffer || size == 0) return;
    // With size 4, "Letter" becomes "Let" plus the terminator; a null text leaves only the
    // terminator.
    size_t length = text ? std::min(std::strlen(text), size - 1) : 0;
    if (length) std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

}  // namespace

const char* MixedMediaItem::getNthItemName(int n)
{
    // Positions count from 1: n 3 takes the first name and then two next names, stopping early at
    // a null.
    if (n < 1) return nullptr;
    const char* name = getFirstItem();
    for (int k = 1; name && k < n; ++k) name = getNextItem();
    return name;
}

const char* MixedMediaItem::getNthKeyword(int n)
{
    if (n < 1) return nullptr;
    // With null buffers, only the keywords are walked and nothing is copied.
    const char* keyword = getFirstKeyword(nullptr, 0, nullptr, 0);
    for (int k = 1; keyword && k < n; ++k) keyword = getNextKeyword(nullptr, 0, nullptr, 0);
    return keyword;
}

unsigned long MixedMediaItem::getValueByKeyword(const char* keyword)
{
    if (!keyword) return 0;
    // Counting matches getNthKeyword, so getNthKeyword(getValueByKeyword(k)) gives back k whenever
    // k is present.
    unsigned long position = 1;
    for (const char* k = getFirstKeyword(nullptr, 0, nullptr, 0); k; k = getNextKeyword(nullptr, 0, nullptr, 0), ++position)
        if (std::strcmp(k, keyword) == 0) return position;
    return 0;
}

const char* MixedMediaItem::getValueKeyword()
{
    // The value is used as a position; for a popup, 0 is below the range and gives null.
    return getNthKeyword(int(getValue()));
}

CFStringRef MixedMediaItem::getValueKeywordCFString()
{
    return CreateAppText(getValueKeyword());
}

const char* MixedMediaItem::getValueItemName(char* buffer, size_t size)
{
    const char* name = getNthItemName(int(getValue()));
    // The buffer is left untouched when there is no name.
    if (name) CopyText(name, buffer, size);
    return name;
}

bool MixedMediaItem::getFeatureDisplayName(CFStringRef& name)
{
    name = CreateAppText(getFeatureDisplayName());
    return name != nullptr;
}

bool MixedMediaItem::getFeatureKeyword(CFStringRef& keyword)
{
    keyword = CreateAppText(getFeatureKeyword());
    return keyword != nullptr;
}

bool MixedMediaItem::getFeatureSummaryInfo(CFStringRef& title, CFStringRef& value, bool& show)
{
    // Both strings may come back non-null even when false is answered, and the caller must release
    // each non-null one.
    show = mInSummary;
    getFeatureDisplayName(title);
    value = CreateAppText(getValueItemName(nullptr, 0));
    return title && value;
}

bool MixedMediaItem::getFeatureSummaryInfo(char* title, size_t titleSize, char* value, size_t valueSize, bool& show)
{
    show = mInSummary;
    const char* name = getFeatureDisplayName();
    // The value buffer is written first, by getValueItemName; the title buffer is written only
    // when a display name exists.
    const char* item = getValueItemName(value, valueSize);
    if (name) CopyText(name, title, titleSize);
    return name && item;
}

// ---- Popup items ----

unsigned long MixedMediaPPDItem::getValue()
{
    // Without a popup the value is 0, which the position lookups treat as out of reach.
    return mPopup ? static_cast<unsigned long>(mPopup->GetValue()) : 0;
}

unsigned long MixedMediaPPDItem::getDefaultValue()
{
    return mPopup ? static_cast<unsigned long>(mPopup->DefaultValue()) : 0;
}

const char* MixedMediaPPDItem::getFeatureDisplayName()
{
    return mPopup ? mPopup->UserName() : nullptr;
}

const char* MixedMediaPPDItem::getFeatureKeyword()
{
    return mPopup ? mPopup->Keyword() : nullptr;
}

void MixedMediaPPDItem::setValue(unsigned long value)
{
    // The value is narrowed to SInt32 for the popup.
    if (mPopup) mPopup->SetValue(SInt32(value));
}

int MixedMediaPPDItem::getFeaturePostScript(unsigned char* buffer, int size)
{
    return DeliverPostScript(mPopup, buffer, size);
}

const char* MixedMediaPPDItem::getFirstItem()
{
    // Item walks and keyword walks share the popup's own FirstItem/NextItem iteration, so mixing
    // the two interleaves them.
    _PopupItem* item = mPopup ? mPopup->FirstItem() : nullptr;
    return item ? item->displayName() : nullptr;
}

const char* MixedMediaPPDItem::getNextItem()
{
    _PopupItem* item = mPopup ? mPopup->NextItem() : nullptr;
    return item ? item->displayName() : nullptr;
}

PPDXControl* MixedMediaPPDItem::getPPDXControl()
{
    return mPopup;
}

namespace {

const char* DeliverOption(_PopupItem* item, char* keyword, size_t keywordSize, char* name, size_t nameSize)
{
    // An option without a keyword ends the walk as the end of the list does.
    if (!item || !item->mKeyword) return nullptr;
    // mKeyword points at the keyword pointer, hence the extra dereference; the keyword returned
    // points into the option, not into the buffer.
    CopyText(*item->mKeyword, keyword, keywordSize);
    CopyText(item->displayName(), name, nameSize);
    return *item->mKeyword;
}

}  // namespace

const char* MixedMediaPPDItem::getFirstKeyword(char* keyword, size_t keywordSize, char* name, size_t nameSize)
{
    return DeliverOption(mPopup ? mPopup->FirstItem() : nullptr, keyword, keywordSize, name, nameSize);
}

const char* MixedMediaPPDItem::getNextKeyword(char* keyword, size_t keywordSize, char* name, size_t nameSize)
{
    return DeliverOption(mPopup ? mPopup->NextItem() : nullptr, keyword, keywordSize, name, nameSize);
}

int MixedMediaPPDItem::itemCount()
{
    return mPopup ? int(mPopup->ItemCount()) : 0;
}

// ---- Boolean items ----

unsigned long MixedMediaBooleanItem::getValue()
{
    // Any true state maps to exactly 1, so the value is always 0 or 1.
    return mBoolean && mBoolean->IsTrue() ? 1 : 0;
}

unsigned long MixedMediaBooleanItem::getDefaultValue()
{
    return mBoolean && mBoolean->DefaultState() ? 1 : 0;
}

const char* MixedMediaBooleanItem::getFeatureDisplayName()
{
    return mBoolean ? mBoolean->UserName() : nullptr;
}

const char* MixedMediaBooleanItem::getFeatureKeyword()
{
    return mBoolean ? mBoolean->Keyword() : nullptr;
}

void MixedMediaBooleanItem::setValue(unsigned long value)
{
    if (mBoolean) mBoolean->SetValue(value != 0);
}

int MixedMediaBooleanItem::getFeaturePostScript(unsigned char* buffer, int size)
{
    return DeliverPostScript(mBoolean, buffer, size);
}

const char* MixedMediaBooleanItem::getFirstItem()
{
    // Every first call resets the position, and the true text can follow only directly after it.
    mWalk = 1;
    return mBoolean ? mBoolean->FalseDisplayText() : nullptr;
}

const char* MixedMediaBooleanItem::getNextItem()
{
    // After the true text, or without an earlier getFirstItem, the walk is over.
    if (mWalk != 1) return nullptr;
    mWalk = 2;
    return mBoolean ? mBoolean->TrueDisplayText() : nullptr;
}

PPDXControl* MixedMediaBooleanItem::getPPDXControl()
{
    return mBoolean;
}

const char* MixedMediaBooleanItem::getFirstKeyword(char* keyword, size_t keywordSize, char*, size_t)
{
    // For a boolean the display-name buffer is never written.
    const char* own = getFeatureKeyword();
    CopyText(own, keyword, keywordSize);
    return own;
}

const char* MixedMediaBooleanItem::getNextKeyword(char*, size_t, char*, size_t)
{
    // A boolean has a single keyword, so a keyword walk ends after one.
    return nullptr;
}

const char* MixedMediaBooleanItem::getNthItemName(int n)
{
    if (!mBoolean) return nullptr;
    // Positions count from 0 here, matching getValue's 0 and 1, so getValueItemName gives the
    // false text for 0 and the true text for 1.
    if (n == 0) return mBoolean->FalseDisplayText();
    if (n == 1) return mBoolean->TrueDisplayText();
    return nullptr;
}
