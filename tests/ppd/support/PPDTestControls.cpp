/*
 * Builds popup, boolean, range and job-note controls from plain C strings, passing each
 * constructor heap parts: new CString keywords, code buffers from Code along with their strlen
 * length, and PointerList lists of items and flag words. Each function hands back its control in a
 * unique_ptr, and its title is a scoped CFText that is released when the function returns.
 */
#include "PPDTestControls.h"

#include "PPDTestSupport.h"

#include <cstring>

namespace ppdtest {

_PopupItem* MakeItem(const ItemSpec& spec)
{
    auto* item = new _PopupItem;
    item->mKeyword = new CString(spec.keyword);
    // A null name leaves the item without a display name.
    if (spec.name)
        item->mDisplayName = CFStringCreateWithCString(kCFAllocatorDefault, spec.name, kCFStringEncodingUTF8);
    // Code gives null for an empty string, and strlen then gives length 0, so an empty code looks
    // the same as none; a null spec.code leaves the item's code fields at their defaults.
    if (spec.code) {
        item->mCode = Code(spec.code);
        item->mCodeLength = SInt32(strlen(spec.code));
    }
    return item;
}

std::unique_ptr<PPDXPopupControl> MakePopup(const char* keyword, std::initializer_list<ItemSpec> items,
                                            const char* defaultKeyword, bool pickMany,
                                            std::initializer_list<const char*> flags)
{
    PointerList list;
    for (const auto& spec : items)
        list.PushBack(MakeItem(spec));
    // Each flag word becomes a new CString in list order.
    PointerList words = Flags(flags);
    CFText name("Popup");
    // A null defaultKeyword passes null; otherwise a new CString of it is handed over along with
    // the item list.
    return std::make_unique<PPDXPopupControl>(keyword, name, words, true, pickMany, list,
                                              defaultKeyword ? new CString(defaultKeyword) : nullptr);
}

std::unique_ptr<PPDXBooleanControl> MakeBoolean(const char* keyword, bool defaultState, const char* trueCode,
                                                const char* falseCode)
{
    PointerList words;
    CFText name("Boolean");
    // The two states are keyed On and Off; a missing code for either state passes null with length
    // 0.
    return std::make_unique<PPDXBooleanControl>(
        keyword, name, words, true, new CString("On"), trueCode ? Code(trueCode) : nullptr,
        trueCode ? SInt32(strlen(trueCode)) : 0, new CString("Off"), falseCode ? Code(falseCode) : nullptr,
        falseCode ? SInt32(strlen(falseCode)) : 0, defaultState);
}

std::unique_ptr<PPDXRangeControl> MakeRange(const char* keyword, const char* code, SInt32 minimum,
                                            SInt32 maximum, SInt32 increment, SInt32 defaultValue)
{
    PointerList words;
    CFText name("Range");
    return std::make_unique<PPDXRangeControl>(keyword, name, words, code ? Code(code) : nullptr,
                                              code ? SInt32(strlen(code)) : 0, minimum, maximum, increment,
                                              defaultValue, true);
}

std::unique_ptr<PPDXJobNote> MakeJobNote(const char* keyword, const char* code, const char* text,
                                         JobNoteFlag flags, SInt32 maxLength, SInt32 minLength)
{
    PointerList words;
    CFText name("Note");
    // encoding is passed by address and lives only until this function returns.
    CString encoding("ISOLatin1");
    return std::make_unique<PPDXJobNote>(keyword, name, words, code ? Code(code) : nullptr,
                                         code ? SInt32(strlen(code)) : 0, text ? new CString(text) : nullptr,
                                         &encoding, true, maxLength, flags, minLength);
}

} // namespace ppdtest
