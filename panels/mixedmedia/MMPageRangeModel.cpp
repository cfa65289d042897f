/*
 * Keeps a page range's entries in list order, each an owned MMPageData that is either a single
 * page (end kMMSinglePage) or a span, next to the media settings held by the MMDataModel base.
 * Entries are appended by the edit sheet or by Restore, freed by ClearAllPages and the destructor,
 * and deep-copied by Duplicate. The same list feeds the comma-joined output text, the preset keys
 * that Serialize writes and Restore reads back, and the summary's title and value pairs.
 */
#include "MMPageRangeModel.h"

#include "MMMainEntryController.h"
#include "MMText.h"

#include <Platform/CFRef.h>

using platform::CFRef;

std::string MMPageData::ToString() const
{
    // A single page shows only its start; its end, kMMSinglePage, never appears in the text.
    return isRangeSpecifier() ? myIntToStdStr(start) : myIntToStdStr(start) + "-" + myIntToStdStr(end);
}

MMPageRangeModel::MMPageRangeModel() : MMPageRangeModel(nullptr) {}

MMPageRangeModel::MMPageRangeModel(QalPPD* ppd) : MMDataModel(ppd, kMMPageRange, kMixedMediaFlag)
{
    LoadPPDControlArray();
}

MMPageRangeModel::~MMPageRangeModel()
{
    ClearAllPages();
}

MMDataModel* MMPageRangeModel::Duplicate()
{
    // The copy gets this model's PPD and control settings and a new MMPageData for each entry, so
    // the two lists share no pointers; the caller owns the copy.
    auto* copy = new MMPageRangeModel(mPPD);
    CopyControlSettings(copy);
    for (const MMPageData* page : mPages) copy->mPages.push_back(new MMPageData(page->start, page->end));
    return copy;
}

void MMPageRangeModel::AppendPage(int page)
{
    mPages.push_back(new MMPageData(page, MMPageData::kMMSinglePage));
}

void MMPageRangeModel::AppendPageRange(int start, int end)
{
    mPages.push_back(new MMPageData(start, end));
}

void MMPageRangeModel::ClearAllPages()
{
    for (MMPageData* page : mPages) delete page;
    mPages.clear();
}

MMPageData* MMPageRangeModel::NthOfKind(int n, bool singles)
{
    if (n < 0) return nullptr;
    // n counts down only on entries of the asked kind. For [5, 1-3, 7] with singles and n = 1,
    // entry 5 takes n to 0, 1-3 is skipped, and 7 is returned.
    for (MMPageData* page : mPages)
        if (page->isRangeSpecifier() == singles && n-- == 0) return page;
    return nullptr;
}

int MMPageRangeModel::GetNumPages()
{
    int spans = 0;
    // Counts the entries that are not single pages, that is the spans; GetNumPageRanges answers
    // with the rest.
    for (const MMPageData* page : mPages) spans += page->isRangeSpecifier() ? 0 : 1;
    return spans;
}

int MMPageRangeModel::GetNumPageRanges()
{
    return int(mPages.size()) - GetNumPages();
}

int MMPageRangeModel::GetNthPage(int n)
{
    MMPageData* page = NthOfKind(n, true);
    return page ? page->start : kMMNoValue;
}

int MMPageRangeModel::GetNthPageRange(int n, int& start, int& end)
{
    MMPageData* page = NthOfKind(n, false);
    start = page ? page->start : kMMNoValue;
    end = page ? page->end : kMMNoValue;
    return page ? 0 : -1;
}

std::string MMPageRangeModel::GetOuputText()
{
    std::string text;
    // A comma goes before every entry but the first: [1-3, 5] gives "1-3,5", and an empty list
    // gives "".
    for (const MMPageData* page : mPages) text += (text.empty() ? "" : ",") + page->ToString();
    return text;
}

std::string MMPageRangeModel::GetPageRange()
{
    return GetOuputText();
}

int MMPageRangeModel::Serialize(MMSaveProc save, CFStringRef prefix)
{
    int status = MMDataModel::Serialize(save, prefix);
    // A single page is saved with end kMMSinglePage. Saving stops at the first non-zero status.
    if (status == 0) status = SavePresetNumber(save, prefix, ".PageRangeArraySize", int(mPages.size()));
    for (size_t k = 0; k < mPages.size() && status == 0; ++k) {
        status = SavePresetNumber(save, prefix, ".PageRangeStart." + std::to_string(k), mPages[k]->start);
        if (status == 0) status = SavePresetNumber(save, prefix, ".PageRangeEnd." + std::to_string(k), mPages[k]->end);
    }
    return status;
}

int MMPageRangeModel::Restore(const MMPresetSource& source, CFStringRef prefix)
{
    int status = MMDataModel::Restore(source, prefix);
    // The old list is dropped before reading, so a failed read leaves only the entries read before
    // it.
    ClearAllPages();
    int count = 0;
    status = ReadPresetCount(source, prefix, ".PageRangeArraySize", count);
    for (int k = 0; k < count && status == 0; ++k) {
        // A missing start or end counts as 0; a page whose start or end is no number is not taken.
        int start = 0, end = 0;
        SavedItem startFound = SavedItem::kMissing, endFound = SavedItem::kMissing;
        status = ReadPresetNumber(source.read, prefix, ".PageRangeStart." + std::to_string(k), start, startFound);
        if (status == 0)
            status = ReadPresetNumber(source.read, prefix, ".PageRangeEnd." + std::to_string(k), end, endFound);
        // A saved single page comes back as one: start 4, end kMMSinglePage goes through
        // AppendPageRange to an entry whose end is again kMMSinglePage.
        if (status == 0 && startFound != SavedItem::kUnreadable && endFound != SavedItem::kUnreadable)
            AppendPageRange(start, end);
    }
    return status;
}

int MMPageRangeModel::GetSummaryText(CFMutableArrayRef titles, CFMutableArrayRef values)
{
    // These two titles come from the host application's own strings.
    CFRef<CFStringRef> beginning(CopyHostLocalizedString(CFSTR("Beginning of Range:")));
    CFRef<CFStringRef> ending(CopyHostLocalizedString(CFSTR("End of Range:")));
    for (const MMPageData* page : mPages) {
        // A single page ends where it starts.
        int last = page->isRangeSpecifier() ? page->start : page->end;
        CFRef<CFStringRef> first(CreateCFStringFromUTF8(myIntToStdStr(page->start)));
        CFRef<CFStringRef> end(CreateCFStringFromUTF8(myIntToStdStr(last)));
        AppendSummaryPair(titles, values, beginning.get(), first.get());
        AppendSummaryPair(titles, values, ending.get(), end.get());
    }
    // The control settings follow all of the page pairs; the answer is always 0.
    AppendControlSummary(titles, values);
    return 0;
}
