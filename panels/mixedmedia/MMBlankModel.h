// MMBlankModel: a blank-page insertion of the mixed-media job description: one blank sheet before
// or after a page ("1" the first page, "-1" the last), with its own media settings.
#pragma once

#include "MMDataModel.h"

class MMBlankModel : public MMDataModel
{
public:
    // The page text holds at most this many bytes.
    static constexpr size_t kMaxPageText = 63;

    MMBlankModel();
    explicit MMBlankModel(QalPPD* ppd);

    MMDataModel* Duplicate() override;
    // The output text with "1" and "-1" shown as the localized "First Page" and "Last Page".
    std::string GetPageRange() override;
    int Serialize(MMSaveProc save, CFStringRef prefix) override;
    int GetSummaryText(CFMutableArrayRef titles, CFMutableArrayRef values) override;
    int Restore(const MMPresetSource& source, CFStringRef prefix) override;

    virtual void SaveSettings() {}
    // "^" + page text before the page, page text + "^" after it.
    virtual std::string GetOuputText();

    // At most kMaxPageText bytes of the UTF-8 text are kept, whole characters only.
    void SetBlankPageNum(const char* text);
    // Only kMMBlankNowhere, kMMBlankBefore and kMMBlankAfter are taken.
    void SetWhereBlankPage(MMBlankWhere where);
    const std::string& BlankPageNum() const { return mPageText; }
    MMBlankWhere BlankPageLocation() const { return mWhere; }

private:
    // The page text wrapped with "^" as where says.
    std::string Wrapped(const std::string& page) const;

    std::string mPageText;
    MMBlankWhere mWhere;
};
