// PPDXElement: the root of every object of a parsed PPD model (pages, groups, controls): a
// keyword, a display name, a visible flag and a parent in the page tree.
#pragma once

#include "CString.h"
#include "Settings.h"

#include <CoreFoundation/CoreFoundation.h>

// Which elements the display-filtered iterations and counts admit: bit value 1 orphans too,
// bit value 2 hidden elements too (0: visible elements with a parent; 3: every element).
typedef SInt32 _DISPLAY_OPTIONS_;
enum : _DISPLAY_OPTIONS_
{
    kDisplayOrphans = 1,
    kDisplayHidden = 2,
    kDisplayAll = kDisplayOrphans | kDisplayHidden,
};

class PPDXElement
{
public:
    PPDXElement();
    // The keyword is copied when it is a non-empty text; the display name is retained.
    PPDXElement(const char* keyword, CFStringRef displayName, const bool& visible);
    // Rebuilt from a saved model; the parent's keyword stays pending until the model relinks it.
    PPDXElement(Settings& settings, const SInt32& id);
    virtual ~PPDXElement() = 0;
    PPDXElement(const PPDXElement&) = delete;
    PPDXElement& operator=(const PPDXElement&) = delete;

    virtual bool OkayToDisplay(const _DISPLAY_OPTIONS_& options);
    // Writes the element's items under id; 0 or the first failing status of the store.
    virtual OSStatus Save(Settings& settings, const SInt32& id);

    // The keyword with its "*", or null.
    const char* Keyword() const { return mKeyword ? static_cast<const char*>(*mKeyword) : nullptr; }
    // The display name as a C string in the system encoding, made once; null without a display name.
    const char* UserName();
    // The display name, not retained for the caller.
    CFStringRef CFStringUserName() const { return mDisplayName; }

    bool IsVisible() const { return mVisible != 0; }
    // No parent and no parent keyword waiting to be relinked.
    bool IsOrphan() const { return mParent == nullptr && mSavedParent == nullptr; }
    PPDXElement* GetParent() const { return mParent; }
    void SetParent(PPDXElement* parent) { mParent = parent; }

    // The parent's keyword read from a saved model, until the model relinks the element.
    const char* SavedParentKeyword() const
    {
        return mSavedParent ? static_cast<const char*>(*mSavedParent) : nullptr;
    }
    // Hands the pending parent keyword to the caller (who deletes it); the element no longer has one.
    CString* TakeSavedParentKeyword();

    // Both keywords exist and are equal byte for byte; a missing keyword never equals anything.
    bool operator==(const PPDXElement& other) const;
    bool operator==(const char* keyword) const;

protected:
    // Replaces the display name (retained) and drops the cached C name.
    void SetDisplayName(CFStringRef displayName);

    CString* mKeyword;
    CString* mCName;
    CFStringRef mDisplayName;
    UInt32 mVisible;
    PPDXElement* mParent;
    CString* mSavedParent;
};
