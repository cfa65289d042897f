// MMPageRangeModel: a page range of the mixed-media job description, a list of pages and page
// spans (MMPageData) with its own media settings.
#pragma once

#include "MMDataModel.h"

// One entry of a page list: a single page (end kMMSinglePage) or a span from start to end.
class MMPageData
{
public:
    static constexpr int kMMSinglePage = -5;

    MMPageData() = default;
    MMPageData(int first, int last) : start(first), end(last) {}
    virtual ~MMPageData() = default;

    // True for a single page.
    virtual bool isRangeSpecifier() const { return end == kMMSinglePage; }
    // "3" for a single page, "3-7" for a span.
    std::string ToString() const;

    int start = kMMSinglePage;
    int end = kMMSinglePage;
};

class MMPageRangeModel : public MMDataModel
{
public:
    MMPageRangeModel();
    explicit MMPageRangeModel(QalPPD* ppd);
    ~MMPageRangeModel() override;

    MMDataModel* Duplicate() override;
    // The page list text.
    std::string GetPageRange() override;
    int Serialize(MMSaveProc save, CFStringRef prefix) override;
    int GetSummaryText(CFMutableArrayRef titles, CFMutableArrayRef values) override;
    int Restore(const MMPresetSource& source, CFStringRef prefix) override;

    // No order, overlap or bound is enforced.
    virtual void AppendPage(int page);
    virtual void AppendPageRange(int start, int end);
    virtual void ClearAllPages();
    // The spans, and the single pages.
    virtual int GetNumPages();
    virtual int GetNumPageRanges();
    // The n-th single page; kMMNoValue when there is none.
    virtual int GetNthPage(int n);
    // The n-th span (0); start = end = kMMNoValue and a non-zero answer when there is none.
    virtual int GetNthPageRange(int n, int& start, int& end);

    // The entries joined with "," in list order, e.g. 1-3,5,9-12.
    std::string GetOuputText();
    const std::vector<MMPageData*>& Pages() const { return mPages; }

private:
    // The n-th entry that is a single page (singles) or a span.
    MMPageData* NthOfKind(int n, bool singles);

    std::vector<MMPageData*> mPages;
};
