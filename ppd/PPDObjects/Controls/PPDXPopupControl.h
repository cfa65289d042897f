// PPDXPopupControl: a PPD "PickOne" or "PickMany" feature: a list of options (_PopupItem), the
// default option and a current item, which decides the PostScript whatever the selected flags say.
#pragma once

#include "PPDObjects/PPDXControl.h"

// One option of a popup. Every part is owned by the item; a new item is all null or 0.
struct _PopupItem
{
    _PopupItem();
    ~_PopupItem();
    _PopupItem(const _PopupItem&) = delete;
    _PopupItem& operator=(const _PopupItem&) = delete;

    // The display name as a C string in the system encoding, converted once ("Translation
    // Error" when it has no form there); null without a display name.
    const char* displayName();

    CString* mKeyword;        // the option keyword, without "*"
    CFStringRef mDisplayName; // released by the item
    unsigned char* mCode;     // malloc'ed
    SInt32 mCodeLength;
    UInt32 mSelected;
    char* mCName; // new[]'ed cache of displayName()
};

class PPDXPopupControl : public PPDXControl
{
public:
    PPDXPopupControl();
    // Takes over the items that items points to (leaving that list empty) and the default keyword,
    // which is then selected.
    PPDXPopupControl(const char* keyword, CFStringRef displayName, PointerList& flags, const bool& visible,
                     const bool& pickMany, PointerList& items, CString* defaultKeyword);
    PPDXPopupControl(Settings& settings, const SInt32& id);
    ~PPDXPopupControl() override;

    // The control's items, its kind marker, the PickMany flag, the default keyword and the items
    // under PopupItemId(id, k); -50 when an item id can't be formed.
    OSStatus Save(Settings& settings, const SInt32& id) override;
    void ResetToDefaultValue() override { SetValue(DefaultValue()); }
    // The current item's feature block; 0 without a current item.
    SInt32 PostScript(unsigned char* buffer) override;
    // Reads every item's saved selected flag and selects the last selected keyword.
    OSStatus Restore(Settings& settings, const SInt32& id) override;
    // The current item's keyword; null without a current item.
    CFStringRef GetCurrentControlValueString() override;
    // Chooses the first item whose keyword equals the text; no such item changes nothing.
    void SetCurrentControlWithCFString(CFStringRef value) override;

    SInt32 ItemCount() const { return SInt32(mItems.Size()); }
    _PopupItem* FirstItem();
    _PopupItem* NextItem();
    void AppendPopupItem(_PopupItem* item);
    // The keyword of the item at the 1-based position, or null; the item cursor stays.
    const char* ItemKeyword(SInt32 position) const;
    // The 1-based position of the first item with that keyword, 0 when none.
    SInt32 ItemPosition(const char* keyword) const;

    // Values are 1-based positions, 0 none. GetValue: the first selected item.
    SInt32 GetValue() const;
    // Selects item n alone and makes it current; an n that matches no item deselects every item.
    void SetValue(SInt32 n);
    SInt32 DefaultValue() const;
    const char* GetDefaultKeyword() const
    {
        return mDefaultKeyword ? static_cast<const char*>(*mDefaultKeyword) : nullptr;
    }
    bool CanSelectMultipleItems() const { return mPickMany != 0; }

    // Sets the selected flag of the items with that keyword (PickMany: the first only) and makes
    // the item current; a PickOne popup deselects every other item. Answers whether one matched.
    bool SetKeywordSelect(const char* keyword, const bool& select);
    bool IsKeywordSelected(const char* keyword) const;
    // The feature block of the first item with that keyword (size protocol of PostScript).
    SInt32 GetKeywordPSData(const char* keyword, unsigned char* buffer);
    // The display name of the last item with that keyword, as C text or CFString (not retained).
    const char* GetKeywordLocalName(const char* keyword);
    CFStringRef GetKeywordCFLocalName(const char* keyword);

    // Takes a new option list from the print server. Without a current item it answers false and
    // takes over nothing (the caller keeps items and defaultKeyword); otherwise it takes over the
    // default keyword, the display name when it differs, and the items, selects the default and
    // then the keyword that was current, and answers true.
    bool Rebuild(const char* displayName, PointerList& items, CString* defaultKeyword);

    // The first item of an option list (a popup's, or one read before its popup is made) whose
    // keyword is keyword; null when none is, and for a null keyword.
    static _PopupItem* FindFirstItem(const PointerList& items, const char* keyword);

private:
    _PopupItem* FindFirstItem(const char* keyword) const { return FindFirstItem(mItems, keyword); }
    _PopupItem* FindLastItem(const char* keyword) const;
    void DeleteItems();

    UInt32 mPickMany;
    CString* mDefaultKeyword;
    PointerList mItems;
    PointerListItr mItemCursor;
    PointerListItr mCurrent;
};
