/*
 * Implements the popup control as a list of owned _PopupItem options with a default keyword and a
 * current iterator. Items come from the PPD constructor (moved out of the caller's list), from a
 * saved model read item by item under PopupItemId, or from Rebuild. SetKeywordSelect and SetValue
 * set the selected flags and move mCurrent. PostScript and GetCurrentControlValueString read only
 * mCurrent, while GetValue, Restore and Save work on the flags. DeleteItems must run before the
 * list is replaced, because it frees every item and resets both iterators.
 */
#include "PPDObjects/Controls/PPDXPopupControl.h"

#include "PPDObjects/ListCursor.h"
#include "PPDObjects/PPDXSettingsItems.h"
#include "PPDUtils/TextConverter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace PPDXItem;

namespace {

// Every element of a popup's list is a _PopupItem pointer; the cast relies on that.
_PopupItem* ItemAt(const PointerListItr& it)
{
    return static_cast<_PopupItem*>(*it);
}

// A null item, item keyword or keyword never matches, so a lookup with any of them finds nothing.
bool HasKeyword(const _PopupItem* item, const char* keyword)
{
    return item && item->mKeyword && keyword && strcmp(*item->mKeyword, keyword) == 0;
}

const char* KeywordOf(const _PopupItem* item)
{
    return item && item->mKeyword ? static_cast<const char*>(*item->mKeyword) : nullptr;
}

// A popup of more items than this can't be saved: item ids keep k in 16 bits.
constexpr SInt32 kMaxSavedItems = 0x10000;

} // namespace

_PopupItem::_PopupItem()
    : mKeyword(nullptr), mDisplayName(nullptr), mCode(nullptr), mCodeLength(0), mSelected(0), mCName(nullptr)
{
}

_PopupItem::~_PopupItem()
{
    delete mKeyword;
    if (mDisplayName) CFRelease(mDisplayName);
    free(mCode);
    delete[] mCName;
}

const char* _PopupItem::displayName()
{
    // The name is converted once; later calls return the cached buffer.
    if (!mCName && mDisplayName) {
        // Room for the worst-case byte count of the name in the system encoding, plus the
        // terminating null.
        CFIndex size =
            CFStringGetMaximumSizeForEncoding(CFStringGetLength(mDisplayName), CFStringGetSystemEncoding()) +
            1;
        mCName = new char[size_t(size)];
        TextConverter::CFStringToCstring(mDisplayName, mCName, long(size));
    }
    return mCName;
}

PPDXPopupControl::PPDXPopupControl() : mPickMany(0), mDefaultKeyword(nullptr)
{
    mKind = kPopupControl;
}

PPDXPopupControl::PPDXPopupControl(const char* keyword, CFStringRef displayName, PointerList& flags,
                                   const bool& visible, const bool& pickMany, PointerList& items,
                                   CString* defaultKeyword)
    : PPDXControl(keyword, displayName, flags, nullptr, 0, visible), mPickMany(pickMany ? 1 : 0),
      mDefaultKeyword(defaultKeyword)
{
    mKind = kPopupControl;
    mItems.MoveFrom(items);
    if (mDefaultKeyword) SetKeywordSelect(*mDefaultKeyword, true);
}

PPDXPopupControl::PPDXPopupControl(Settings& settings, const SInt32& id)
    : PPDXControl(settings, id), mPickMany(0), mDefaultKeyword(nullptr)
{
    mKind = kPopupControl;
    ReadFlag(settings, kPopupPickMany, id, mPickMany);
    mDefaultKeyword = ReadText(settings, kPopupDefault, id);
    SInt32 count = 0;
    ReadNumber(settings, kPopupItemCount, id, count);
    // A negative count skips the loop, and a larger one stops at kMaxSavedItems items.
    count = std::min(count, kMaxSavedItems);
    // Every saved item has its selected flag: the items end at the first one without it, so a
    // count the store does not hold builds nothing.
    const char* selected = nullptr;
    for (SInt32 k = 0; k < count; ++k) {
        SInt32 itemId, size = 0;
        if (!PopupItemId(id, k, itemId) || ItemSize(settings, kPopupItemSelected, itemId, size) != noErr)
            break;
        _PopupItem* item = new _PopupItem;
        item->mKeyword = ReadText(settings, kPopupItemKeyword, itemId);
        item->mDisplayName = ReadCFString(settings, kPopupItemCFName, itemId);
        if (!item->mDisplayName) {
            // A model that holds only a C name gets a CFString made from it in the system
            // encoding; the C name is then freed.
            if (CString* name = ReadText(settings, kPopupItemCName, itemId)) {
                item->mDisplayName =
                    CFStringCreateWithCString(kCFAllocatorDefault, *name, CFStringGetSystemEncoding());
                delete name;
            }
        }
        ReadBytes(settings, kPopupItemCode, itemId, item->mCode, item->mCodeLength);
        ReadFlag(settings, kPopupItemSelected, itemId, item->mSelected);
        // selected points into the keyword of an item now owned by mItems, so it stays valid after
        // the loop; the last selected item wins.
        if (item->mSelected && item->mKeyword) selected = *item->mKeyword;
        mItems.PushBack(item);
    }
    // With no saved selection, the default keyword is selected, as in the PPD constructor.
    if (!selected) selected = GetDefaultKeyword();
    if (selected) SetKeywordSelect(selected, true);
}

PPDXPopupControl::~PPDXPopupControl()
{
    DeleteItems();
    delete mDefaultKeyword;
}

void PPDXPopupControl::DeleteItems()
{
    for (PointerListItr it = mItems.Begin(); it != mItems.End(); ++it)
        delete ItemAt(it);
    mItems.MakeEmpty();
    // Both iterators point into the list just emptied; they are reset so that nothing reads a
    // freed item.
    mItemCursor = PointerListItr();
    mCurrent = PointerListItr();
}

OSStatus PPDXPopupControl::Save(Settings& settings, const SInt32& id)
{
    OSStatus status = PPDXControl::Save(settings, id);
    if (status == noErr) status = AddMarker(settings, kPopupMarker, id);
    if (status == noErr) status = AddNumber(settings, kPopupPickMany, id, SInt32(mPickMany));
    if (status == noErr && mDefaultKeyword) status = AddText(settings, kPopupDefault, id, *mDefaultKeyword);
    // The count is written only for a non-empty list; a model without it reads back as count 0 and
    // no items.
    if (status == noErr && !mItems.Empty()) status = AddNumber(settings, kPopupItemCount, id, ItemCount());
    SInt32 k = 0;
    for (PointerListItr it = mItems.Begin(); status == noErr && it != mItems.End(); ++it, ++k) {
        _PopupItem* item = ItemAt(it);
        SInt32 itemId;
        if (!PopupItemId(id, k, itemId)) return kModelTooLargeErr;
        if (item->mKeyword) status = AddText(settings, kPopupItemKeyword, itemId, *item->mKeyword);
        if (status == noErr && item->mDisplayName)
            status = AddCFString(settings, kPopupItemCFName, itemId, item->mDisplayName);
        // An item without code, or with a length of 0, saves no code entry.
        if (status == noErr && item->mCode && item->mCodeLength > 0)
            status = AddBytes(settings, kPopupItemCode, itemId, item->mCode, item->mCodeLength);
        if (status == noErr)
            status = AddNumber(settings, kPopupItemSelected, itemId, SInt32(item->mSelected));
    }
    return status;
}

OSStatus PPDXPopupControl::Restore(Settings& settings, const SInt32& id)
{
    SInt32 k = 0;
    const char* selected = nullptr;
    for (PointerListItr it = mItems.Begin(); it != mItems.End(); ++it, ++k) {
        _PopupItem* item = ItemAt(it);
        SInt32 itemId, size = 0;
        if (!PopupItemId(id, k, itemId)) return paramErr;
        OSStatus status = ItemSize(settings, kPopupItemSelected, itemId, size);
        // An item without a saved flag ends Restore with that status; the items before it keep
        // their restored flags, and the current item is not changed.
        if (status != noErr) return status;
        ReadFlag(settings, kPopupItemSelected, itemId, item->mSelected);
        if (item->mSelected && item->mKeyword) selected = *item->mKeyword;
    }
    // Only the last selected keyword is applied again; in a PickOne popup this clears every other
    // flag, so a model with several flags set keeps one.
    if (selected) SetKeywordSelect(selected, true);
    return noErr;
}

_PopupItem* PPDXPopupControl::FirstItem()
{
    return CursorFirst<_PopupItem>(mItems, mItemCursor);
}

_PopupItem* PPDXPopupControl::NextItem()
{
    return CursorNext<_PopupItem>(mItems, mItemCursor);
}

void PPDXPopupControl::AppendPopupItem(_PopupItem* item)
{
    if (item) mItems.PushBack(item);
}

const char* PPDXPopupControl::ItemKeyword(SInt32 position) const
{
    // Positions count from 1, matching GetValue and SetValue.
    SInt32 k = 1;
    for (ConstPointerListItr it = mItems.Begin(); it != mItems.End(); ++it, ++k)
        if (k == position) return KeywordOf(static_cast<const _PopupItem*>(*it));
    return nullptr;
}

SInt32 PPDXPopupControl::ItemPosition(const char* keyword) const
{
    SInt32 k = 1;
    for (ConstPointerListItr it = mItems.Begin(); it != mItems.End(); ++it, ++k)
        if (HasKeyword(static_cast<const _PopupItem*>(*it), keyword)) return k;
    return 0;
}

SInt32 PPDXPopupControl::GetValue() const
{
    SInt32 position = 1;
    for (ConstPointerListItr it = mItems.Begin(); it != mItems.End(); ++it, ++position)
        if (static_cast<const _PopupItem*>(*it)->mSelected) return position;
    return 0;
}

void PPDXPopupControl::SetValue(SInt32 n)
{
    SInt32 position = 1;
    for (PointerListItr it = mItems.Begin(); it != mItems.End(); ++it, ++position) {
        // An n of 0 or past the end clears every flag but leaves mCurrent where it was, so
        // PostScript keeps sending that item.
        bool chosen = position == n;
        ItemAt(it)->mSelected = chosen ? 1 : 0;
        if (chosen) mCurrent = it;
    }
}

SInt32 PPDXPopupControl::DefaultValue() const
{
    // Without a default keyword, or with one that no item has, the answer is 0, and
    // ResetToDefaultValue then clears every flag.
    if (!mDefaultKeyword) return 0;
    SInt32 position = 1;
    for (ConstPointerListItr it = mItems.Begin(); it != mItems.End(); ++it, ++position)
        if (HasKeyword(static_cast<const _PopupItem*>(*it), *mDefaultKeyword)) return position;
    return 0;
}

bool PPDXPopupControl::SetKeywordSelect(const char* keyword, const bool& select)
{
    if (!keyword || mItems.Empty()) return false;
    bool found = false;
    // A PickOne popup walks the whole list. It clears every item that does not match, and with
    // duplicate keywords each match gets the flag and mCurrent ends at the last one. For example,
    // items A,B,A with select A give flags 1,0,1 and the third item current. An unknown keyword
    // clears every flag and keeps mCurrent. A PickMany popup stops at the first match and leaves
    // the other items unchanged.
    for (PointerListItr it = mItems.Begin(); it != mItems.End(); ++it) {
        _PopupItem* item = ItemAt(it);
        if (HasKeyword(item, keyword)) {
            item->mSelected = select ? 1 : 0;
            // The item becomes current even when select is false.
            mCurrent = it;
            found = true;
            if (mPickMany) break;
        } else if (!mPickMany) {
            item->mSelected = 0;
        }
    }
    return found;
}

bool PPDXPopupControl::IsKeywordSelected(const char* keyword) const
{
    for (ConstPointerListItr it = mItems.Begin(); keyword && it != mItems.End(); ++it) {
        const _PopupItem* item = static_cast<const _PopupItem*>(*it);
        if (HasKeyword(item, keyword) && item->mSelected) return true;
    }
    return false;
}

_PopupItem* PPDXPopupControl::FindFirstItem(const PointerList& items, const char* keyword)
{
    for (ConstPointerListItr it = items.Begin(); keyword && it != items.End(); ++it)
        if (HasKeyword(static_cast<const _PopupItem*>(*it), keyword))
            return const_cast<_PopupItem*>(static_cast<const _PopupItem*>(*it));
    return nullptr;
}

_PopupItem* PPDXPopupControl::FindLastItem(const char* keyword) const
{
    _PopupItem* last = nullptr;
    for (ConstPointerListItr it = mItems.Begin(); keyword && it != mItems.End(); ++it)
        if (HasKeyword(static_cast<const _PopupItem*>(*it), keyword))
            last = const_cast<_PopupItem*>(static_cast<const _PopupItem*>(*it));
    return last;
}

SInt32 PPDXPopupControl::GetKeywordPSData(const char* keyword, unsigned char* buffer)
{
    // This takes the first match, while the local-name lookups take the last; with duplicate
    // keywords the code and the name can come from different items.
    _PopupItem* item = FindFirstItem(keyword);
    if (!item) return 0;
    // A negative length is stored as 0, so the block is built with no code bytes.
    if (item->mCodeLength < 0) item->mCodeLength = 0;
    return DeliverBlock(buffer, item->mCode, item->mCodeLength, keyword);
}

const char* PPDXPopupControl::GetKeywordLocalName(const char* keyword)
{
    _PopupItem* item = FindLastItem(keyword);
    return item ? item->displayName() : nullptr;
}

CFStringRef PPDXPopupControl::GetKeywordCFLocalName(const char* keyword)
{
    _PopupItem* item = FindLastItem(keyword);
    return item ? item->mDisplayName : nullptr;
}

SInt32 PPDXPopupControl::PostScript(unsigned char* buffer)
{
    const char* keyword = KeywordOf(ItemAt(mCurrent));
    return keyword ? GetKeywordPSData(keyword, buffer) : 0;
}

CFStringRef PPDXPopupControl::GetCurrentControlValueString()
{
    const char* keyword = KeywordOf(ItemAt(mCurrent));
    // The string is created under the Create rule, so the caller must release it.
    return keyword ? CFStringCreateWithCString(kCFAllocatorDefault, keyword, CFStringGetSystemEncoding())
                   : nullptr;
}

void PPDXPopupControl::SetCurrentControlWithCFString(CFStringRef value)
{
    if (!value) return;
    CString text(value);
    SInt32 position = 1;
    for (PointerListItr it = mItems.Begin(); it != mItems.End(); ++it, ++position) {
        // The keyword is compared against the CString copy of value.
        if (HasKeyword(ItemAt(it), text)) {
            SetValue(position);
            return;
        }
    }
}

bool PPDXPopupControl::Rebuild(const char* displayName, PointerList& items, CString* defaultKeyword)
{
    // Without a current item nothing is taken over, and the caller keeps ownership of items and
    // defaultKeyword.
    if (!ItemAt(mCurrent)) return false;
    delete mDefaultKeyword;
    mDefaultKeyword = defaultKeyword;
    // The keyword is copied first because DeleteItems frees the item that holds it.
    CString current(KeywordOf(ItemAt(mCurrent)));
    if (displayName) {
        const char* name = UserName();
        // Only a changed name replaces the display name; the converted C name is cut to fit 256
        // bytes with its null.
        if (!name || strcmp(name, displayName) != 0) {
            CFStringRef replacement =
                CFStringCreateWithCString(kCFAllocatorDefault, displayName, CFStringGetSystemEncoding());
            if (replacement) {
                SetDisplayName(replacement);
                CFRelease(replacement);
                char converted[256];
                TextConverter::CFStringToCstring(mDisplayName, converted, sizeof converted);
                mCName = new CString(converted);
            }
        }
    }
    DeleteItems();
    mItems = items;
    // The default is selected first, then the old current keyword, so in a PickOne popup the old
    // choice wins when the new list has it. For example, with default Letter and current A4, A4
    // ends selected and current. When A4 is missing, the second call clears every flag and Letter
    // stays current but unselected. In a PickMany popup both stay selected.
    if (mDefaultKeyword) SetKeywordSelect(*mDefaultKeyword, true);
    if (!current.Empty()) SetKeywordSelect(current, true);
    return true;
}
