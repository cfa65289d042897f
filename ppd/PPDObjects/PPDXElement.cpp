/*
 * Implements the base element's lifetime, display filtering and persistence. A constructor either
 * copies a keyword and retains a display name, or reads the keyword, display name, parent keyword
 * and visible flag from a Settings store under an id. The element owns its keyword, its cached C
 * name and its pending parent keyword, and holds one retain on the display name; the destructor
 * frees or releases all four. UserName and Save both fill the C-name cache from the display name
 * when it is empty, and SetDisplayName clears the cache so that the next use rebuilds it.
 */
#include "PPDObjects/PPDXElement.h"

#include "PPDObjects/PPDXSettingsItems.h"
#include "PPDUtils/TextConverter.h"

#include <cstring>
#include <memory>

using namespace PPDXItem;

// Everything starts null, and the element starts hidden (mVisible 0).
PPDXElement::PPDXElement()
    : mKeyword(nullptr), mCName(nullptr), mDisplayName(nullptr), mVisible(0), mParent(nullptr),
      mSavedParent(nullptr)
{
}

PPDXElement::PPDXElement(const char* keyword, CFStringRef displayName, const bool& visible) : PPDXElement()
{
    // An empty keyword stays null, so Keyword() is null and neither operator== ever matches this
    // element.
    if (keyword && *keyword) mKeyword = new CString(keyword);
    if (displayName) mDisplayName = CFStringRef(CFRetain(displayName));
    mVisible = visible ? 1 : 0;
}

PPDXElement::PPDXElement(Settings& settings, const SInt32& id) : PPDXElement()
{
    // Each missing item leaves its member null. ReadFlag leaves mVisible at 0 when the item is
    // missing or is not 4 bytes.
    mKeyword = ReadText(settings, kKeyword, id);
    mDisplayName = ReadCFString(settings, kCFName, id);
    mSavedParent = ReadText(settings, kParent, id);
    ReadFlag(settings, kVisible, id, mVisible);
}

PPDXElement::~PPDXElement()
{
    delete mKeyword;
    delete mCName;
    delete mSavedParent;
    // Releases the single retain taken by the constructor or by SetDisplayName.
    if (mDisplayName) CFRelease(mDisplayName);
}

bool PPDXElement::OkayToDisplay(const _DISPLAY_OPTIONS_& options)
{
    // Options 0 admits visible elements that have a parent. Bit 1 admits orphans, bit 2 admits
    // hidden elements, and 3 or any other value admits everything. For example, a hidden element
    // with a parent passes under 2 but not under 0.
    switch (options) {
    case 0:
        return IsVisible() && !IsOrphan();
    case kDisplayOrphans:
        return IsVisible();
    case kDisplayHidden:
        return !IsOrphan();
    default:
        return true;
    }
}

const char* PPDXElement::UserName()
{
    if (!mCName && mDisplayName) {
        // Allows up to four bytes per UTF-16 unit, plus a terminator. A 10-unit name gets a
        // 41-byte buffer.
        long size = long(CFStringGetLength(mDisplayName)) * 4 + 1;
        std::unique_ptr<char[]> scratch(new char[size_t(size)]);
        TextConverter::CFStringToCstring(mDisplayName, scratch.get(), size);
        mCName = new CString(scratch.get());
    }
    // The cache is kept after it is built, so later calls skip the conversion.
    return mCName ? static_cast<const char*>(*mCName) : nullptr;
}

void PPDXElement::SetDisplayName(CFStringRef displayName)
{
    // Retaining before releasing keeps the string alive when it is the one already held.
    if (displayName) CFRetain(displayName);
    if (mDisplayName) CFRelease(mDisplayName);
    mDisplayName = displayName;
    // Drops the cache, so UserName and Save rebuild it from the new name.
    delete mCName;
    mCName = nullptr;
}

CString* PPDXElement::TakeSavedParentKeyword()
{
    // Ownership passes to the caller. IsOrphan now depends only on mParent.
    CString* keyword = mSavedParent;
    mSavedParent = nullptr;
    return keyword;
}

bool PPDXElement::operator==(const PPDXElement& other) const
{
    return Keyword() && other.Keyword() && strcmp(Keyword(), other.Keyword()) == 0;
}

bool PPDXElement::operator==(const char* keyword) const
{
    return Keyword() && keyword && strcmp(Keyword(), keyword) == 0;
}

OSStatus PPDXElement::Save(Settings& settings, const SInt32& id)
{
    OSStatus status = noErr;
    // Each write runs only after the previous one succeeded, so the first failing status is
    // returned and nothing after it is written.
    if (mKeyword && (status = AddText(settings, kKeyword, id, Keyword())) != noErr) return status;
    if (!mCName && mDisplayName) {
        // Fills the same cache that UserName uses, here converting into a 512-byte stack buffer.
        char scratch[512];
        TextConverter::CFStringToCstring(mDisplayName, scratch, sizeof scratch);
        mCName = new CString(scratch);
    }
    if (mCName && (status = AddText(settings, kCName, id, *mCName)) != noErr) return status;
    if (mDisplayName && (status = AddCFString(settings, kCFName, id, mDisplayName)) != noErr) return status;
    if ((status = AddNumber(settings, kVisible, id, SInt32(mVisible))) != noErr) return status;
    // A linked parent wins. An element still waiting to be relinked writes its saved keyword, so
    // the link survives being saved again.
    const char* parent = mParent ? mParent->Keyword() : SavedParentKeyword();
    // An orphan writes no parent item, and the status stays that of the visible-flag write.
    if (parent) status = AddText(settings, kParent, id, parent);
    return status;
}
