// MMChapterList: the chapter starts as a text of comma-separated pages and its pieces. A kind of
// range that the panel never makes: it keeps Duplicate abstract.
#pragma once

#include "MMDataModel.h"

class MMChapterList : public MMDataModel
{
public:
    MMChapterList() = default;
    ~MMChapterList() override;

    // Keeps the text (retained, the old one released) and its pieces between commas.
    void SetStartPageString(CFStringRef text);

protected:
    CFStringRef mStartPages = nullptr;
    CFArrayRef mChapters = nullptr;
};
