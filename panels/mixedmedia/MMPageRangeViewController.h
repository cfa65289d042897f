// MMPageRangeViewController: the sheet "Page Range" over the main mixed-media window: the pages of
// a page range typed as text (1-3,5,-2) and a popup per control that page ranges carry. OK stores
// and closes, Apply stores and stays, Cancel closes and puts the popups' values back.
#pragma once

#include "MMViewController.h"

#include <Platform/CFRef.h>

class MMPageRangeModel;

// The sheet's controls ('MMui').
inline constexpr SInt32 kMMPageRangeCancel = 340;
inline constexpr SInt32 kMMPageRangeOK = 341;
inline constexpr SInt32 kMMPageRangePopups = 342;
inline constexpr SInt32 kMMPageRangeText = 343;
inline constexpr SInt32 kMMPageRangeApply = 347;

class MMPageRangeViewController : public MMViewController
{
public:
    // A null range: the sheet makes a new one, which joins the description when it is stored.
    MMPageRangeViewController(MMPageRangeModel* range, MMMainEntryController* controller);
    // A new range that was never stored goes with the sheet.
    ~MMPageRangeViewController() override;

    OSStatus OpenUI() override;
    // The popups and the page list into the range; a new range joins the description, a stored
    // one's row is redrawn. A page text that does not name pages is refused with a beep (paramErr):
    // each piece between commas must be a page number of 1 or more, or two such numbers around a
    // "-" with the first not above the second.
    virtual OSStatus SaveCurrentRange();
    // Parses the page text into the range's page list, unless it is the text last parsed or
    // shown at opening.
    virtual void SaveRangeInfo();

    static OSStatus PageRangeViewEventHandler(EventHandlerCallRef call, EventRef event, void* userData);

private:
    MMPageRangeModel* Pages() const;

    EventHandlerRef mHandler;
    bool mIsNew;
    platform::CFRef<CFStringRef> mParsedText;
};
