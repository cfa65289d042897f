// MMBlankViewController: the sheet "Insert Blank" over the main mixed-media window: where the
// blank sheet goes (before or after the first page, a page number or the last page) and a popup
// per control that blank insertions carry. OK stores and closes, Apply stores and stays, Cancel
// closes and puts the popups' values back.
#pragma once

#include "MMViewController.h"

#include <string>

class MMBlankModel;

// The sheet's controls ('MMui'): the location radios (1 before, 2 after), the page radios (1 the
// first page, 2 the page number typed, 3 the last page) and the page-number field.
inline constexpr SInt32 kMMBlankLocation = 351;
inline constexpr SInt32 kMMBlankPage = 352;
inline constexpr SInt32 kMMBlankPageNumber = 353;
inline constexpr SInt32 kMMBlankPopups = 354;
inline constexpr SInt32 kMMBlankCancel = 355;
inline constexpr SInt32 kMMBlankOK = 356;
inline constexpr SInt32 kMMBlankApply = 357;

class MMBlankViewController : public MMViewController
{
public:
    // A null range: the sheet makes a new blank, which joins the description when it is stored.
    MMBlankViewController(MMBlankModel* range, MMMainEntryController* controller);
    // A new blank that was never stored goes with the sheet.
    ~MMBlankViewController() override;

    OSStatus OpenUI() override;
    // The page radios: the page number field takes text only for a page number.
    virtual OSStatus ProcessControlHit(EventRef event, ControlRef control);
    // The page, the location and the popups into the blank; a new blank joins the description,
    // a stored one's row is redrawn. A page number that is not a page of 1 or more (IsPageNumber)
    // is refused with a beep (paramErr).
    virtual OSStatus SaveCurrentBlank();

    static OSStatus BlankViewEventHandler(EventHandlerCallRef call, EventRef event, void* userData);

private:
    // The page-number field's text, at most 63 bytes of UTF-8; "" without the field.
    std::string GetCurPageNum();
    MMBlankModel* Blank() const;

    EventHandlerRef mHandler;
    bool mIsNew;
};
