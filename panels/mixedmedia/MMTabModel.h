// MMTabModel: a tab-sheet insertion (page, side, text and font). A kind of range that the panel
// never makes: it keeps Duplicate abstract.
#pragma once

#include "MMDataModel.h"

class MMTabModel : public MMDataModel
{
public:
    MMTabModel() = default;

    void SetTabPageNumber(int page) { mTabPage = page; }
    // Only kMMBlankNowhere, kMMBlankBefore and kMMBlankAfter are taken.
    void SetTabPageLocation(MMBlankWhere where);
    void SetTabText(const std::string& text) { mTabText = text; }
    void SetFontName(const std::string& name) { mFontName = name; }
    void SetFontSize(int size) { mFontSize = size; }

protected:
    int mTabPage = 0;
    MMBlankWhere mTabLocation = kMMBlankNowhere;
    std::string mTabText;
    std::string mFontName;
    int mFontSize = 10;
};
