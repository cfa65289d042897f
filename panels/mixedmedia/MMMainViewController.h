// MMMainViewController: the main mixed-media window ("Mixed Media"): the job description's ranges
// in a list with a column per PPD control that ranges carry and the document's own settings in
// an italic Body row first; buttons that add covers, a page range or a blank, edit and remove the
// selected range; the chapters text and the finish-separately switch; OK and Cancel. It owns the
// edit sheet open on it, one at a time.
#pragma once

#include "MMDataModel.h"
#include "MMViewController.h"

#include <ApplicationServices/ATSUnicode.h>
#include <Carbon/Carbon.h>

#include <string>
#include <vector>

class MMBlankModel;
class MMCoverModel;
class MMPageRangeModel;

// The window's controls ('MMui').
inline constexpr SInt32 kMMChaptersField = 300;
inline constexpr SInt32 kMMFinishSeparatelyBox = 301;
inline constexpr SInt32 kMMNewCoverButton = 302;
inline constexpr SInt32 kMMNewPageRangeButton = 303;
inline constexpr SInt32 kMMInsertBlankButton = 304;
inline constexpr SInt32 kMMEditButton = 305;
inline constexpr SInt32 kMMRemoveButton = 306;
inline constexpr SInt32 kMMRangeList = 307;
// The list's rows: the Body row, and slot s's range as s + 1. Its columns: the "Page Range"
// column, then a column per control from kMMFirstControlColumn.
inline constexpr DataBrowserItemID kMMBodyRow = 0xFFFFFFFF;
inline constexpr DataBrowserPropertyID kMMPageRangeColumn = 2001;
inline constexpr DataBrowserPropertyID kMMFirstControlColumn = 2002;

class MMMainViewController : public MMViewController
{
public:
    MMMainViewController();
    // The open sheet goes first, then the window.
    ~MMMainViewController() override;

    virtual void SetBundle(CFBundleRef bundle) { mBundle = bundle; }
    // Makes the styles, the window and its list (columns and the Body row), and shows it.
    OSStatus OpenUI() override;
    // The Body row when missing, a row for each range in the slots below slots, the chapters text
    // and the finishing switch.
    virtual void Restore(int slots);
    virtual OSStatus ProcessControlHit(EventRef event, ControlRef control);
    // The sheet of the selected range; nothing for the Body row or no selection.
    virtual void EditSelected();
    // Removes the selected range (not the Body row) from the description and its row.
    virtual void RemoveSelected();
    // Adds the row while the list has no row for each range present.
    virtual void AppendRow(DataBrowserItemID row);
    // New Cover is enabled exactly while the description holds no cover.
    virtual void UpdateCoversButton();
    virtual void EnableNewCovers(bool on);
    // Redraws the range's row (with onlyIfLast, only when it is in the last slot).
    virtual void UpdateRow(MMDataModel* range, bool onlyIfLast);
    // Open the sheet of a range, null for a new one; nothing while a sheet is open.
    virtual void EditBlank(MMBlankModel* range);
    virtual void EditCover(MMCoverModel* range);
    virtual void EditPageRange(MMPageRangeModel* range);
    virtual void RemoveAll();
    virtual OSStatus InstallDataBrowserCallbacks(ControlRef browser);
    // The columns and the column masks of the three kinds.
    virtual OSStatus SetupBrowserColumns(ControlRef browser);
    // The pixel width of the text's image in style (its first 500 characters).
    virtual UInt16 GetTextWidth(CFStringRef text, ATSUStyle style);
    // The Body row's text of column property 2000 + i; "" outside the columns.
    virtual std::string GetDefaultValue(int i);
    virtual ATSUStyle GetPlainStyleRec() { return mPlainStyle; }
    virtual ATSUStyle GetItalicStyleRec() { return mItalicStyle; }
    // The control bits that ranges of the kind carry: bit b stands for the b-th control that any
    // kind carries, in PPD order (32 at most).
    virtual UInt32 GetControlMap(MMDataModelType type);

    // The sheet open on the window, or null.
    MMViewController* OpenSheet() const { return mSheet; }
    ControlRef Browser() const { return mBrowser; }

    static OSStatus MyGetSetItemData(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                     DataBrowserItemDataRef itemData, Boolean setValue);
    // Rows keep the order they were added in: Body first, then the ranges by slot.
    static Boolean MyItemComparison(ControlRef browser, DataBrowserItemID first, DataBrowserItemID second,
                                    DataBrowserPropertyID sortProperty);

private:
    friend void MyItemNotification(ControlRef, DataBrowserItemID, DataBrowserItemNotification);
    friend Boolean MyHitTest(ControlRef, DataBrowserItemID, DataBrowserPropertyID, const Rect*, const Rect*);
    friend void MyDrawItem(ControlRef, DataBrowserItemID, DataBrowserPropertyID, DataBrowserItemState,
                           const Rect*, SInt16, Boolean);

    static MMMainViewController* From(ControlRef browser);
    static OSStatus MainViewEventHandler(EventHandlerCallRef call, EventRef event, void* userData);
    OSStatus HandleCommand(UInt32 command);
    // The sheet becomes the open one when it opens; otherwise it is deleted.
    void Open(MMViewController* sheet);
    // The text of a cell: the Body row's, or the range's in the slot below the row.
    std::string CellText(DataBrowserItemID item, DataBrowserPropertyID property);
    void AddColumn(ControlRef browser, DataBrowserPropertyID property, CFStringRef title, ATSUStyle titleStyle);

    CFBundleRef mBundle;
    ATSUStyle mItalicStyle;
    ATSUStyle mPlainStyle;
    EventHandlerRef mWindowHandler;
    ControlRef mBrowser;
    // [0] the Body row's "Page Range" text, then one per control column.
    std::vector<std::string> mBodyTexts;
    UInt32 mCoverMask;
    UInt32 mBlankMask;
    UInt32 mPageRangeMask;
    // The control bit of each control column.
    std::vector<int> mColumnBits;
    MMViewController* mSheet;
};

// A new ATSUI style with the theme font's family, size and faces, italic as asked; the style is
// set only on success.
OSStatus MakeThemeATSUIStyle(ThemeFontID themeFont, Boolean italic, ATSUStyle* style);

// The list's custom callbacks: a double click edits the selected range; the Body row can't be
// hit; cells draw their text, selected rows on the highlight colour.
void MyItemNotification(ControlRef browser, DataBrowserItemID item, DataBrowserItemNotification message);
Boolean MyHitTest(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property, const Rect* rect,
                  const Rect* mouseRect);
DataBrowserTrackingResult MyTracking(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                     const Rect* rect, Point start, EventModifiers modifiers);
void MyDrawItem(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                DataBrowserItemState state, const Rect* rect, SInt16 depth, Boolean colorDevice);
