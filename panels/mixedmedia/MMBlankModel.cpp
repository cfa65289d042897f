/*
 * Holds one blank-page insertion, made up of a page text of at most 63 bytes and a placement,
 * along with the media control settings kept by the base model. Wrapped marks the placement with a
 * caret before or after the page. GetOuputText and GetPageRange build on Wrapped, and GetPageRange
 * swaps "1" and "-1" for localized names. Serialize and Restore handle the page text and placement
 * as preset keys after the base's own settings. GetSummaryText adds the location and page rows
 * ahead of the controls' summary.
 */
#include "MMBlankModel.h"

#include "MMMainEntryController.h"
#include "MMText.h"

#include <Platform/CFRef.h>

using platform::CFRef;

namespace {

// The localized text of key as UTF-8, or fallback when the lookup gives nothing.
std::string Localized(CFStringRef key, const std::string& fallback)
{
    CFRef<CFStringRef> text(CopyMMLocalizedString(key));
    std::string utf8;
    // When the lookup or the UTF-8 conversion fails, the fallback text is returned instead.
    return GetUTF8Text(text.get(), utf8, 255) ? utf8 : fallback;
}

}  // namespace

MMBlankModel::MMBlankModel() : MMBlankModel(nullptr) {}

// A new blank goes after the first page until it is set otherwise.
MMBlankModel::MMBlankModel(QalPPD* ppd)
    : MMDataModel(ppd, kMMBlank, kMMInsertionFlag),
      mPageText("1"),
      mWhere(kMMBlankAfter)
{
    LoadPPDControlArray();
}

MMDataModel* MMBlankModel::Duplicate()
{
    // The copy is built on the same PPD, so it loads the same control array before the settings
    // are copied into it.
    auto* copy = new MMBlankModel(mPPD);
    CopyControlSettings(copy);
    copy->mPageText = mPageText;
    copy->mWhere = mWhere;
    return copy;
}

void MMBlankModel::SetBlankPageNum(const char* text)
{
    mPageText = CutUTF8Text(text ? text : "", kMaxPageText);
}

void MMBlankModel::SetWhereBlankPage(MMBlankWhere where)
{
    // Any other value leaves the placement unchanged, so an out-of-range number from a preset
    // keeps the old placement.
    if (where == kMMBlankNowhere || where == kMMBlankBefore || where == kMMBlankAfter) mWhere = where;
}

std::string MMBlankModel::Wrapped(const std::string& page) const
{
    // For page "5", before gives "^5", after gives "5^" and nowhere gives "5".
    if (mWhere == kMMBlankBefore) return "^" + page;
    if (mWhere == kMMBlankAfter) return page + "^";
    return page;
}

std::string MMBlankModel::GetOuputText()
{
    return Wrapped(mPageText);
}

std::string MMBlankModel::GetPageRange()
{
    // The localized names are wrapped too, so "-1" placed before shows as "^" followed by the
    // localized last-page name.
    if (mPageText == "-1") return Wrapped(Localized(CFSTR("Last Page"), mPageText));
    if (mPageText == "1") return Wrapped(Localized(CFSTR("First Page"), mPageText));
    return Wrapped(mPageText);
}

int MMBlankModel::Serialize(MMSaveProc save, CFStringRef prefix)
{
    int status = MMDataModel::Serialize(save, prefix);
    // The page text is saved even when the base failed, and the first nonzero status is the one
    // returned.
    int saved = SavePresetText(save, prefix, ".BlankPageNumber", mPageText);
    if (status == 0) status = saved;
    saved = SavePresetNumber(save, prefix, ".blankWhere", mWhere);
    return status == 0 ? saved : status;
}

int MMBlankModel::Restore(const MMPresetSource& source, CFStringRef prefix)
{
    MMDataModel::Restore(source, prefix);
    ReadPresetUTF8(source.read, prefix, ".BlankPageNumber", mPageText, kMaxPageText);
    // where starts from the current placement, and any value that is read still passes through
    // SetWhereBlankPage's filter.
    int where = mWhere;
    int status = ReadPresetNumber(source.read, prefix, ".blankWhere", where);
    SetWhereBlankPage(MMBlankWhere(where));
    return status;
}

int MMBlankModel::GetSummaryText(CFMutableArrayRef titles, CFMutableArrayRef values)
{
    CFRef<CFStringRef> location(CopyMMLocalizedString(CFSTR("Blank Location:")));
    // Only kMMBlankBefore reads as Before; after and nowhere both read as After.
    CFRef<CFStringRef> side(CopyMMLocalizedString(mWhere == kMMBlankBefore ? CFSTR("Before") : CFSTR("After")));
    AppendSummaryPair(titles, values, location.get(), side.get());
    CFRef<CFStringRef> number(CopyMMLocalizedString(CFSTR("Page Number:")));
    CFRef<CFStringRef> page(mPageText == "1"    ? CopyMMLocalizedString(CFSTR("First Page"))
                            : mPageText == "-1" ? CopyMMLocalizedString(CFSTR("Last Page"))
                                                : CreateCFStringFromUTF8(mPageText));
    AppendSummaryPair(titles, values, number.get(), page.get());
    AppendControlSummary(titles, values);
    return 0;
}
