#include "MMPageRangeViewController.h"

#include "MMMainEntryController.h"
#include "MMMainViewController.h"
#include "MMPageRangeModel.h"
#include "MMText.h"

#include <string>
#include <vector>

using platform::CFRef;

namespace {

// The page text has no limit of its own.
const MMViewController::RangeSheetParts kParts{kMMPageRangePopups, kMMPageRangeText,   std::string::npos,
                                               kMMPageRangeOK,     kMMPageRangeCancel, kMMPageRangeApply};

// The leading integer of the text, 0 when there is none.
int IntValue(const std::string& text)
{
    CFRef<CFStringRef> string(CreateCFStringFromUTF8(text));
    return string ? int(CFStringGetIntValue(string.get())) : 0;
}

// The pieces between the commas (each without the commas around it); an empty text is one empty
// piece.
std::vector<std::string> Pieces(const std::string& all)
{
    std::vector<std::string> pieces;
    for (size_t start = 0;;) {
        size_t comma = all.find(',', start);
        pieces.push_back(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return pieces;
        start = comma + 1;
    }
}

// Every piece names pages: a page number, or two around a "-" with the first not above the second.
bool NamesPages(const std::string& all)
{
    for (const std::string& piece : Pieces(all)) {
        size_t dash = piece.find('-');
        if (dash == std::string::npos) {
            if (!IsPageNumber(piece)) return false;
            continue;
        }
        std::string first = piece.substr(0, dash), last = piece.substr(dash + 1);
        if (!IsPageNumber(first) || !IsPageNumber(last) || IntValue(first) > IntValue(last)) return false;
    }
    return true;
}

}  // namespace

MMPageRangeViewController::MMPageRangeViewController(MMPageRangeModel* range, MMMainEntryController* controller)
    : MMViewController(range, controller),
      mHandler(nullptr),
      mIsNew(range == nullptr)
{
}

MMPageRangeViewController::~MMPageRangeViewController()
{
    if (mHandler) RemoveEventHandler(mHandler);
    if (mIsNew) DeleteUnstored(mRange);
}

MMPageRangeModel* MMPageRangeViewController::Pages() const
{
    return static_cast<MMPageRangeModel*>(mRange);
}

OSStatus MMPageRangeViewController::OpenUI()
{
    if (!mController || mWindow) return paramErr;
    if (!mRange) {
        auto* pages = new MMPageRangeModel();
        pages->SetPPD(mController->GetPPDManager());
        mRange = pages;
        mIsNew = true;
    }
    setPopupOffset(50);
    int height = 0;
    OSStatus status = OpenRangeSheet(CFSTR("MMPageRange"), CFSTR("Page Range"), kParts, mIsNew, false,
                                     PageRangeViewEventHandler, mHandler, height);
    if (status != noErr) return status;
    if (!mIsNew) {
        mParsedText = CFRef<CFStringRef>(CreateCFStringFromUTF8(Pages()->GetOuputText()));
        SetFieldText(FindControl(kMMPageRangeText), mParsedText.get());
    }
    GrowWindow(height);
    return ShowAsSheet();
}

void MMPageRangeViewController::SaveRangeInfo()
{
    CFRef<CFStringRef> text(CopyFieldText(FindControl(kMMPageRangeText)));
    if (mParsedText && CFStringCompare(text.get(), mParsedText.get(), 0) == kCFCompareEqualTo) return;
    MMPageRangeModel* pages = Pages();
    pages->ClearAllPages();
    // Each piece between commas is a page ("-" first or none) or a span around its first "-".
    for (const std::string& piece : Pieces(UTF8Text(text.get()))) {
        size_t dash = piece.find('-');
        if (dash == std::string::npos || dash == 0)
            pages->AppendPage(IntValue(piece));
        else
            pages->AppendPageRange(IntValue(piece.substr(0, dash)), IntValue(piece.substr(dash + 1)));
    }
    mParsedText = std::move(text);
}

OSStatus MMPageRangeViewController::SaveCurrentRange()
{
    CFRef<CFStringRef> text(CopyFieldText(FindControl(kMMPageRangeText)));
    if (!mRange || !mController) return paramErr;
    // A text that names no pages (empty, a page below 1, a span backwards, a piece left unfinished)
    // would reach the printer as a range nothing prints.
    if (!NamesPages(UTF8Text(text.get()))) {
        SysBeep(1);
        return paramErr;
    }
    StorePopups(mRange, mPopups);
    SaveRangeInfo();
    if (mIsNew) {
        mIsNew = false;
        mController->AddRange(mRange);
    } else if (mParent) {
        mParent->UpdateRow(mRange, false);
    }
    return noErr;
}

OSStatus MMPageRangeViewController::PageRangeViewEventHandler(EventHandlerCallRef, EventRef event, void* userData)
{
    auto* self = static_cast<MMPageRangeViewController*>(userData);
    return self->HandleRangeSheetEvent(event, kParts, [self] { return self->SaveCurrentRange(); });
}
