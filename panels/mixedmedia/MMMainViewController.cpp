/*
 * Runs the mixed-media main window: a list with a fixed body row and one row per occupied slot of
 * the MMMainEntryController, each row's item ID being its slot plus one, beside the chapters
 * field, the finish-separately box and buttons that open one edit sheet at a time.
 * SetupBrowserColumns gives each popup or boolean control that some range kind takes a bit, builds
 * the per-kind masks and the columns, and keeps the column-to-bit map that CellText uses to ask
 * the controller for cell text. The list's callbacks find this object through the control
 * reference set in OpenUI and cleared in the destructor. OK stores the chapters text and calls the
 * completion, Cancel only calls it; a sheet is deleted when the close event names it.
 */
#include "MMMainViewController.h"

#include "MMBlankModel.h"
#include "MMBlankViewController.h"
#include "MMCoverModel.h"
#include "MMCoverViewController.h"
#include "MMEvents.h"
#include "MMMainEntryController.h"
#include "MMPageRangeModel.h"
#include "MMPageRangeViewController.h"
#include "MMText.h"

#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <CoreServices/Gestalt.h>
#include <Platform/CFRef.h>

#include <algorithm>
#include <cstring>
#include <iterator>

using platform::CFRef;

namespace {

// The events MainViewEventHandler dispatches: control hits, commands, typed text for the chapters
// limit, and the sheet's close notice.
const EventTypeSpec kWindowEvents[] = {
    {kEventClassControl, kEventControlHit},
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
    {kMMCloseEventClass, kMMCloseEventKind},
};

constexpr DataBrowserPropertyID kPlaceholderColumn = 'dumy';
// At most one row is selected at a time; Command-click toggles a row's selection.
constexpr DataBrowserSelectionFlags kSelectionFlags = kDataBrowserDragSelect | kDataBrowserSelectOnlyOne |
                                                      kDataBrowserResetSelection | kDataBrowserCmdTogglesSelection;
constexpr UInt16 kMaximumColumnWidth = 280;
constexpr UInt16 kTitleMargin = 20;
constexpr SInt16 kCellInset = 2;
// GetTextWidth measures at most this many UTF-16 units of a title.
constexpr CFIndex kMeasuredCharacters = 500;
// The localized body text in the body row's first cell is cut to this many UTF-8 bytes.
constexpr size_t kMaxBodyText = 254;
// The most the chapters field takes, in bytes of UTF-8.
constexpr size_t kMaxChaptersText = 498;
// The item-data callback is asked for a property it does not answer.
constexpr OSStatus kPropertyNotSupported = -4979;
// Columns stop when the control bits run out.
constexpr int kControlBits = 32;
// The system version from which an inactive list shows its selection in the secondary colour.
constexpr long kPantherVersion = 0x102F;

// Fetches the localized text, releases the copy through CFRef, and returns it as UTF-8 cut by
// CutUTF8Text to maxBytes; a null controller does no lookup.
std::string Localized(MMMainEntryController* controller, CFStringRef key, size_t maxBytes)
{
    CFRef<CFStringRef> text(controller ? controller->GetPluginLocalizedString(key) : nullptr);
    return CutUTF8Text(UTF8Text(text.get()), maxBytes);
}

}  // namespace

MMMainViewController::MMMainViewController()
    : mBundle(nullptr),
      mItalicStyle(nullptr),
      mPlainStyle(nullptr),
      mWindowHandler(nullptr),
      mBrowser(nullptr),
      mCoverMask(0),
      mBlankMask(0),
      mPageRangeMask(0),
      mSheet(nullptr)
{
}

MMMainViewController::~MMMainViewController()
{
    // The sheet, which has this window as its parent, goes before the rest is torn down.
    delete mSheet;
    mSheet = nullptr;
    if (mWindowHandler) RemoveEventHandler(mWindowHandler);
    // The list's callbacks reach nothing while the window goes.
    if (mBrowser) SetControlReference(mBrowser, 0);
    if (mItalicStyle) ATSUDisposeStyle(mItalicStyle);
    if (mPlainStyle) ATSUDisposeStyle(mPlainStyle);
}

// Recovers the window controller stored as the list's reference; null once the destructor clears
// it, which the callbacks that use it check.
MMMainViewController* MMMainViewController::From(ControlRef browser)
{
    return reinterpret_cast<MMMainViewController*>(GetControlReference(browser));
}

OSStatus MMMainViewController::OpenUI()
{
    // A second call while the window is open changes nothing.
    if (mWindow) return noErr;
    // The italic system-font style draws the body row and the plain views-font style the range
    // rows (see MyDrawItem).
    MakeThemeATSUIStyle(kThemeSystemFont, true, &mItalicStyle);
    MakeThemeATSUIStyle(kThemeViewsFont, false, &mPlainStyle);
    OSStatus status = CreateWindow(mBundle, CFSTR("MMMainWindow"), CFSTR("Mixed Media"));
    if (status != noErr) return status;
    if ((mBrowser = FindControl(kMMRangeList))) {
        // The reference goes in before the callbacks, which look this object up through From.
        SetControlReference(mBrowser, SRefCon(this));
        // The window's list comes with a placeholder column; the real ones are appended by
        // SetupBrowserColumns.
        RemoveDataBrowserTableViewColumn(mBrowser, kPlaceholderColumn);
        InstallDataBrowserCallbacks(mBrowser);
        SetupBrowserColumns(mBrowser);
        DataBrowserItemID body = kMMBodyRow;
        // The body row comes first, with item ID kMMBodyRow; range rows are added later through
        // Restore or AppendRow.
        AddDataBrowserItems(mBrowser, kDataBrowserNoItem, 1, &body, kDataBrowserItemNoProperty);
    }
    // The handler gets this object as userData; the destructor removes it through mWindowHandler.
    InstallWindowEventHandler(mWindow, NewEventHandlerUPP(MainViewEventHandler), std::size(kWindowEvents),
                              kWindowEvents, this, &mWindowHandler);
    // A cover already in a slot disables New Cover from the start.
    UpdateCoversButton();
    ShowWindow(mWindow);
    return noErr;
}

// ---- Columns ----

UInt16 MMMainViewController::GetTextWidth(CFStringRef text, ATSUStyle style)
{
    if (!text || !style) return 0;
    // A very long title is sized by its first kMeasuredCharacters units only.
    UniCharCount length = UniCharCount(std::min(CFStringGetLength(text), kMeasuredCharacters));
    if (length == 0) return 0;
    std::vector<UniChar> characters(length);
    CFStringGetCharacters(text, CFRangeMake(0, CFIndex(length)), characters.data());
    ATSUTextLayout layout = nullptr;
    // One style run covers the whole text.
    if (ATSUCreateTextLayoutWithTextPtr(characters.data(), 0, length, length, 1, &length, &style, &layout) != noErr)
        return 0;
    Rect image{};
    OSStatus status = ATSUMeasureTextImage(layout, kATSUFromTextBeginning, kATSUToTextEnd, 0, 0, &image);
    ATSUDisposeTextLayout(layout);
    // The width of the drawn ink bounds; 0 for an empty or null text, a null style or any ATSUI
    // failure.
    return status == noErr ? UInt16(image.right - image.left) : 0;
}

void MMMainViewController::AddColumn(ControlRef browser, DataBrowserPropertyID property, CFStringRef title,
                                     ATSUStyle titleStyle)
{
    DataBrowserListViewColumnDesc column{};
    column.propertyDesc.propertyID = property;
    column.propertyDesc.propertyType = kDataBrowserCustomType;
    column.propertyDesc.propertyFlags = kDataBrowserListViewSelectionColumn | kDataBrowserListViewSortableColumn;
    column.headerBtnDesc.version = kDataBrowserListViewLatestHeaderDesc;
    // The column is never narrower than its bold title plus a 20-pixel margin; e.g. a 64-pixel
    // title gives 84.
    column.headerBtnDesc.minimumWidth = UInt16(GetTextWidth(title, titleStyle) + kTitleMargin);
    column.headerBtnDesc.maximumWidth = kMaximumColumnWidth;
    column.headerBtnDesc.titleString = title;
    column.headerBtnDesc.initialOrder = kDataBrowserOrderIncreasing;
    column.headerBtnDesc.btnContentInfo.contentType = kControlContentTextOnly;
    if (AddDataBrowserListViewColumn(browser, &column, kDataBrowserListViewAppendColumn) == noErr)
        SetDataBrowserTableViewNamedColumnWidth(browser, property, column.headerBtnDesc.minimumWidth);
}

OSStatus MMMainViewController::SetupBrowserColumns(ControlRef browser)
{
    OSStatus status = SetDataBrowserSelectionFlags(browser, kSelectionFlags);
    if (status != noErr) return status;
    ATSUStyle titleStyle = nullptr;
    if ((status = ATSUCreateStyle(&titleStyle)) != noErr) return status;
    // Header titles are measured in bold.
    Boolean bold = true;
    ATSUAttributeTag tag = kATSUQDBoldfaceTag;
    ByteCount size = sizeof(bold);
    ATSUAttributeValuePtr value = &bold;
    ATSUSetAttributes(titleStyle, 1, &tag, &size, &value);

    CFRef<CFStringRef> pageRange(mController ? mController->GetPluginLocalizedString(CFSTR("Page Range")) : nullptr);
    AddColumn(browser, kMMPageRangeColumn, pageRange ? pageRange.get() : CFSTR(""), titleStyle);
    // mBodyTexts[0] is the body row's page-range cell; each control column appends its own entry,
    // so mBodyTexts stays one longer than mColumnBits.
    mBodyTexts.assign(1, Localized(mController, CFSTR("Body"), kMaxBodyText));
    // Masks and the column map are rebuilt from scratch each time the columns are set up.
    mColumnBits.clear();
    mCoverMask = mBlankMask = mPageRangeMask = 0;

    QalPPD* ppd = mController ? mController->GetPPDManager() : nullptr;
    PPDXControls* controls = ppd ? ppd->GetControls() : nullptr;
    // The controls as the ranges see them, hidden and orphan ones too; bit b stands for the b-th
    // control that any kind carries, so a range's controls are the set bits of its kind's mask.
    ScopedDisplayOptions all(kDisplayAll);
    CNTL_TYPE kind = kNoControl;
    int bit = 0;
    // Stops after kControlBits kept controls, since a mask holds no more bits.
    for (PPDXControl* control = controls ? controls->First(kind) : nullptr; control && bit < kControlBits;
         control = controls->Next(kind)) {
        // Only popup and boolean controls can be range settings.
        if (kind != kPopupControl && kind != kBooleanControl) continue;
        bool pages = MMDataModel::KindTakes(control, kMixedMediaFlag);
        bool blanks = MMDataModel::KindTakes(control, kMMInsertionFlag);
        bool covers = MMDataModel::KindTakes(control, kMMCoverFlag);
        // A control that no kind takes gets no bit, so bits count only kept controls.
        if (!pages && !blanks && !covers) continue;
        // Example: controls P (pages, default "Plain"), Q (covers, default "None") and R (boolean,
        // blanks) get bits 0, 1 and 2, so the page mask is 0b001, the cover mask 0b010 and the
        // blank mask 0b100, while only P and R get columns, giving mColumnBits {0, 2}.
        const UInt32 mask = UInt32(1) << bit;
        if (pages) mPageRangeMask |= mask;
        if (blanks) mBlankMask |= mask;
        if (covers) mCoverMask |= mask;
        auto* popup = kind == kPopupControl ? static_cast<PPDXPopupControl*>(control) : nullptr;
        const char* defaultKeyword = popup ? popup->GetDefaultKeyword() : nullptr;
        // A popup whose default is "None" gets no column; ranges still carry it.
        if (!defaultKeyword || std::strcmp(defaultKeyword, "None") != 0) {
            // Control columns take consecutive IDs from kMMFirstControlColumn, in step with the
            // index in mColumnBits.
            AddColumn(browser, kMMFirstControlColumn + DataBrowserPropertyID(mColumnBits.size()),
                      control->CFStringUserName() ? control->CFStringUserName() : CFSTR(""), titleStyle);
            mColumnBits.push_back(bit);
            // The body row shows a popup's localized default choice, or a boolean control's own
            // name.
            mBodyTexts.push_back(UTF8Text(popup && defaultKeyword ? popup->GetKeywordCFLocalName(defaultKeyword)
                                                                  : control->CFStringUserName()));
        }
        // The bit advances even for a control with no column, keeping bits aligned with the
        // ranges' control maps.
        ++bit;
    }
    ATSUDisposeStyle(titleStyle);
    return noErr;
}

// The mask of controls a range kind carries, as built by SetupBrowserColumns; 0 for any other
// kind.
UInt32 MMMainViewController::GetControlMap(MMDataModelType type)
{
    switch (type) {
    case kMMCover:
        return mCoverMask;
    case kMMBlank:
        return mBlankMask;
    case kMMPageRange:
        return mPageRangeMask;
    default:
        return 0;
    }
}

std::string MMMainViewController::GetDefaultValue(int i)
{
    // Body texts are numbered from 1: 1 is the localized "Body", i is the default of control
    // column i-1; 0, negatives and anything past the end give "".
    return i >= 1 && size_t(i) <= mBodyTexts.size() ? mBodyTexts[size_t(i) - 1] : std::string();
}

// ---- Rows ----

void MMMainViewController::Restore(int slots)
{
    if (mBrowser) {
        DataBrowserTableViewRowIndex row = 0;
        DataBrowserItemID body = kMMBodyRow;
        // The body row is put back when RemoveAll took it.
        if (GetDataBrowserTableViewItemRow(mBrowser, body, &row) != noErr)
            AddDataBrowserItems(mBrowser, kDataBrowserNoItem, 1, &body, kDataBrowserItemNoProperty);
        // Empty slots get no row, so item IDs may skip numbers; e.g. slots 0 and 2 filled give
        // items 1 and 3.
        for (int slot = 0; slot < slots; ++slot)
            if (mController && mController->GetNthRange(slot)) AppendRow(DataBrowserItemID(slot) + 1);
    }
    if (!mController) return;
    // The chapters field and finish box show the controller's values even when there is no list.
    if (ControlRef chapters = FindControl(kMMChaptersField)) {
        CFRef<CFStringRef> text(CreateCFStringFromUTF8(mController->GetChaptersString()));
        SetFieldText(chapters, text.get());
    }
    if (ControlRef finish = FindControl(kMMFinishSeparatelyBox))
        SetControl32BitValue(finish, mController->GetFinishingSeperate() ? 1 : 0);
}

void MMMainViewController::AppendRow(DataBrowserItemID row)
{
    ItemCount rows = 0;
    if (!mBrowser || !mController ||
        GetDataBrowserItemCount(mBrowser, kDataBrowserNoItem, false, kDataBrowserItemNoState, &rows) != noErr)
        return;
    // The body row counts as a row, so a row is added only while rows do not exceed the ranges
    // present: with two ranges and three rows already, none is added, so a repeated call adds
    // nothing.
    if (rows <= ItemCount(mController->GetNumRanges()))
        AddDataBrowserItems(mBrowser, kDataBrowserNoItem, 1, &row, kDataBrowserItemNoProperty);
}

void MMMainViewController::UpdateRow(MMDataModel* range, bool onlyIfLast)
{
    int slot = mController ? mController->GetItemIndex(range) : -1;
    // onlyIfLast limits the refresh to a range in the last slot; a range not in the list does
    // nothing.
    if (!mBrowser || slot < 0 || (onlyIfLast && slot != mController->GetMMArraySize() - 1)) return;
    DataBrowserItemID row = DataBrowserItemID(slot) + 1;
    // Refreshing makes the list ask CellText again for the row's cells.
    UpdateDataBrowserItems(mBrowser, kDataBrowserNoItem, 1, &row, kDataBrowserItemNoProperty,
                           kDataBrowserItemNoProperty);
}

void MMMainViewController::RemoveAll()
{
    // Removes every item, the body row too; Restore puts it back.
    if (mBrowser) RemoveDataBrowserItems(mBrowser, kDataBrowserNoItem, 0, nullptr, kDataBrowserItemNoProperty);
}

void MMMainViewController::EditSelected()
{
    DataBrowserItemID first = kDataBrowserNoItem, last = kDataBrowserNoItem;
    // Nothing is edited without a selection, or when the selection is the body row.
    if (!mBrowser || !mController || GetDataBrowserSelectionAnchor(mBrowser, &first, &last) != noErr ||
        first == kDataBrowserNoItem || first == kMMBodyRow)
        return;
    // Item IDs are slot plus one.
    MMDataModel* range = mController->GetNthRange(int(first) - 1);
    if (!range) return;
    switch (range->GetDataType()) {
    case kMMBlank:
        EditBlank(static_cast<MMBlankModel*>(range));
        break;
    case kMMCover:
        EditCover(static_cast<MMCoverModel*>(range));
        break;
    case kMMPageRange:
        EditPageRange(static_cast<MMPageRangeModel*>(range));
        break;
    default:
        break;
    }
}

void MMMainViewController::RemoveSelected()
{
    DataBrowserItemID first = kDataBrowserNoItem, last = kDataBrowserNoItem;
    // The row goes only when the controller deleted the range; the slot stays empty, so the other
    // rows keep their IDs.
    if (mBrowser && mController && GetDataBrowserSelectionAnchor(mBrowser, &first, &last) == noErr &&
        first != kDataBrowserNoItem && first != kMMBodyRow && mController->RemoveRange(int(first) - 1))
        RemoveDataBrowserItems(mBrowser, kDataBrowserNoItem, 1, &first, kDataBrowserItemNoProperty);
    // Removing a cover re-enables New Cover.
    UpdateCoversButton();
}

void MMMainViewController::UpdateCoversButton()
{
    bool hasCover = false;
    // Stops at the first cover; empty slots are skipped.
    for (int slot = 0; mController && slot < mController->GetMMArraySize() && !hasCover; ++slot) {
        MMDataModel* range = mController->GetNthRange(slot);
        hasCover = range && range->GetDataType() == kMMCover;
    }
    // New Cover is enabled only while no cover exists, since one sheet edits both covers.
    EnableNewCovers(!hasCover);
}

void MMMainViewController::EnableNewCovers(bool on)
{
    if (ControlRef button = FindControl(kMMNewCoverButton)) on ? EnableControl(button) : DisableControl(button);
}

// ---- Sheets ----

void MMMainViewController::Open(MMViewController* sheet)
{
    // The sheet learns its parent before it opens.
    sheet->setParent(this);
    // On success this window owns the sheet until the close event names it; a sheet that failed to
    // open is deleted here.
    if (sheet->OpenUI() == noErr)
        mSheet = sheet;
    else
        delete sheet;
}

void MMMainViewController::EditPageRange(MMPageRangeModel* range)
{
    // Only one sheet at a time; a null range opens the sheet for a new range.
    if (!mSheet && mController) Open(new MMPageRangeViewController(range, mController));
}

void MMMainViewController::EditBlank(MMBlankModel* range)
{
    if (!mSheet && mController) Open(new MMBlankViewController(range, mController));
}

void MMMainViewController::EditCover(MMCoverModel* range)
{
    if (mSheet || !mController) return;
    auto* sheet = new MMCoverViewController(mController);
    if (range) {
        bool front = range->isFrontCover();
        front ? sheet->SetFrontDataModel(range) : sheet->SetBackDataModel(range);
        // The cover of the other side comes along, so that the sheet edits both.
        for (int slot = 0; slot < mController->GetMMArraySize(); ++slot) {
            MMDataModel* other = mController->GetNthRange(slot);
            if (!other || other == range || other->GetDataType() != kMMCover) continue;
            auto* cover = static_cast<MMCoverModel*>(other);
            if (cover->isFrontCover() == front) continue;
            // Each other-side cover found, in slot order, is handed to the sheet.
            front ? sheet->SetBackDataModel(cover) : sheet->SetFrontDataModel(cover);
        }
    }
    Open(sheet);
}

// ---- Events ----

OSStatus MMMainViewController::ProcessControlHit(EventRef, ControlRef control)
{
    ControlID id{};
    // Controls without this window's signature are left to the default handling.
    if (!control || GetControlID(control, &id) != noErr || id.signature != kMMWindowSignature)
        return eventNotHandledErr;
    switch (id.id) {
    case kMMFinishSeparatelyBox:
        // The switch reaches the controller at once, not only on OK.
        if (mController) mController->SetFinishingSeperate(GetControl32BitValue(control) != 0);
        return noErr;
    case kMMNewCoverButton:
        // Each New button opens a sheet for a new range of its kind, unless a sheet is already
        // open.
        EditCover(nullptr);
        return noErr;
    case kMMNewPageRangeButton:
        EditPageRange(nullptr);
        return noErr;
    case kMMInsertBlankButton:
        EditBlank(nullptr);
        return noErr;
    case kMMEditButton:
        EditSelected();
        return noErr;
    case kMMRemoveButton:
        RemoveSelected();
        return noErr;
    default:
        return eventNotHandledErr;
    }
}

OSStatus MMMainViewController::HandleCommand(UInt32 command)
{
    switch (command) {
    case kHICommandOK: {
        // The field is read before the completion, which ends this window.
        CFRef<CFStringRef> chapters(CopyFieldText(FindControl(kMMChaptersField)));
        if (mController) {
            // Whole: the field took no key past its limit (and presets may bring a longer text).
            mController->SetChaptersString(UTF8Text(chapters.get()));
            // The completion closes the window: this controller is gone when it returns.
            mController->CallCompletionRoutine(1);
        }
        return noErr;
    }
    // Cancel leaves the stored chapters text as it was; only the completion hears the user
    // declined.
    case kHICommandCancel:
        if (mController) mController->CallCompletionRoutine(0);
        return noErr;
    case kHICommandPaste:
        // The window takes no paste; the user hears so.
        SysBeep(1);
        return noErr;
    default:
        return eventNotHandledErr;
    }
}

OSStatus MMMainViewController::MainViewEventHandler(EventHandlerCallRef, EventRef event, void* userData)
{
    auto* self = static_cast<MMMainViewController*>(userData);
    switch (GetEventClass(event)) {
    case kEventClassCommand:
        return self->HandleCommand(EventCommand(event));
    case kEventClassControl:
        return self->ProcessControlHit(event, EventControl(event));
    case kEventClassTextInput:
        // Typing that would push the chapters text past kMaxChaptersText UTF-8 bytes is refused.
        return self->RefuseKeyPastLimit(event, kMMChaptersField, kMaxChaptersText);
    case kMMCloseEventClass: {
        void* sheet = nullptr;
        // Only the sheet open on this window is deleted; any other value is ignored.
        if (GetEventParameter(event, kMMSheetParam, typeVoidPtr, nullptr, sizeof(sheet), nullptr, &sheet) == noErr &&
            sheet && sheet == self->mSheet) {
            delete self->mSheet;
            self->mSheet = nullptr;
        }
        // The close event counts as handled whatever sheet it names.
        return noErr;
    }
    default:
        return eventNotHandledErr;
    }
}

// ---- The list's callbacks ----

std::string MMMainViewController::CellText(DataBrowserItemID item, DataBrowserPropertyID property)
{
    // Columns are counted from the page-range column: 0 is the page text, c > 0 the control column
    // c-1.
    int column = int(property) - int(kMMPageRangeColumn);
    // The body row shows mBodyTexts[column]; e.g. column 0 gives the localized "Body".
    if (item == kMMBodyRow) return GetDefaultValue(column + 1);
    // The "Page Range" column is -1; a control column converts its control's bit.
    if (column == 0) return mController->GetCellString(int(item) - 1, -1);
    // Negative and unknown columns give an empty cell.
    if (column < 0 || size_t(column) > mColumnBits.size()) return "";
    // Example: with mColumnBits {0, 2}, column 2 asks the controller for the text of bit 2 in slot
    // item-1.
    return mController->GetCellString(int(item) - 1, mColumnBits[size_t(column) - 1]);
}

OSStatus MMMainViewController::InstallDataBrowserCallbacks(ControlRef browser)
{
    DataBrowserCallbacks callbacks;
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = NewDataBrowserItemDataUPP(MyGetSetItemData);
    callbacks.u.v1.itemCompareCallback = NewDataBrowserItemCompareUPP(MyItemComparison);
    callbacks.u.v1.itemNotificationCallback = NewDataBrowserItemNotificationUPP(MyItemNotification);
    OSStatus status = SetDataBrowserCallbacks(browser, &callbacks);
    if (status != noErr) return status;
    DataBrowserCustomCallbacks custom;
    InitDataBrowserCustomCallbacks(&custom);
    custom.u.v1.drawItemCallback = NewDataBrowserDrawItemUPP(MyDrawItem);
    custom.u.v1.hitTestCallback = NewDataBrowserHitTestUPP(MyHitTest);
    custom.u.v1.trackingCallback = NewDataBrowserTrackingUPP(MyTracking);
    return SetDataBrowserCustomCallbacks(browser, &custom);
}

OSStatus MMMainViewController::MyGetSetItemData(ControlRef browser, DataBrowserItemID item,
                                                DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                                                Boolean setValue)
{
    // Only reading cell text is answered; setting, the custom type and property IDs under 2000 are
    // refused.
    if (property < 2000 || property == kDataBrowserCustomType || setValue) return kPropertyNotSupported;
    MMMainViewController* self = From(browser);
    // Callbacks after the window or controller is gone give no text.
    if (!self || !self->mWindow || !self->mController) return eventNotHandledErr;
    CFRef<CFStringRef> text(CreateCFStringFromUTF8(self->CellText(item, property)));
    return SetDataBrowserItemDataText(itemData, text ? text.get() : CFSTR(""));
}

Boolean MMMainViewController::MyItemComparison(ControlRef, DataBrowserItemID, DataBrowserItemID, DataBrowserPropertyID)
{
    // Every pair compares as not less than the other.
    return false;
}

void MyItemNotification(ControlRef browser, DataBrowserItemID, DataBrowserItemNotification message)
{
    MMMainViewController* self = MMMainViewController::From(browser);
    // A double-click edits the selected range, as the Edit button does.
    if (self && message == kDataBrowserItemDoubleClicked) self->EditSelected();
}

Boolean MyHitTest(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID, const Rect*, const Rect*)
{
    // The body row takes no clicks, so it cannot be selected.
    return MMMainViewController::From(browser) && item != kMMBodyRow;
}

DataBrowserTrackingResult MyTracking(ControlRef, DataBrowserItemID item, DataBrowserPropertyID, const Rect*, Point,
                                     EventModifiers)
{
    return item == kMMBodyRow ? kDataBrowserStopTracking : kDataBrowserContentHit;
}

void MyDrawItem(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                DataBrowserItemState state, const Rect* rect, SInt16 depth, Boolean colorDevice)
{
    MMMainViewController* self = MMMainViewController::From(browser);
    if (!self || !self->mController || !rect) return;
    if (state & kDataBrowserItemIsSelected) {
        long version = 0;
        // On systems later than kPantherVersion an inactive list shows its selection in the
        // secondary colour; older systems keep the primary highlight.
        bool secondary = Gestalt(gestaltSystemVersion, &version) == noErr && version > kPantherVersion &&
                         !IsControlActive(browser);
        SetThemePen(secondary ? kThemeBrushSecondaryHighlightColor : kThemeBrushPrimaryHighlightColor, depth,
                    colorDevice);
        PaintRect(rect);
    }
    bool body = item == kMMBodyRow;
    Rect box = *rect;
    // Range cells get a 2-pixel margin on each side; the body row spans the whole cell.
    if (!body) InsetRect(&box, kCellInset, 0);
    CFRef<CFStringRef> text(CreateCFStringFromUTF8(self->CellText(item, property)));
    CFRef<CFMutableStringRef> shown(CFStringCreateMutableCopy(kCFAllocatorDefault, 0, text ? text.get() : CFSTR("")));
    if (!shown) return;
    // Text too wide for the box is cut at its end by the theme.
    TruncateThemeText(shown.get(), body ? kThemeSystemFont : kThemeViewsFont, kThemeStateActive,
                      SInt16(box.right - box.left), truncEnd, nullptr);
    // The body row draws in the italic system-font style, range rows in the plain views-font
    // style.
    TXNDrawCFStringTextBox(shown.get(), &box, body ? self->mItalicStyle : self->mPlainStyle, nullptr);
}

// ---- Styles ----

OSStatus MakeThemeATSUIStyle(ThemeFontID themeFont, Boolean italic, ATSUStyle* style)
{
    // On any failure *style is left untouched; the caller disposes the style it gets.
    if (!style) return paramErr;
    Str255 name{};
    SInt16 size = 0;
    Style faces = normal;
    OSStatus status = GetThemeFont(themeFont, smSystemScript, name, &size, &faces);
    if (status != noErr) return status;
    ATSUFontID font = 0;
    FMFontFamily family = FMGetFontFamilyFromName(name);
    // The theme font's name has to map to a font family.
    if (family == kInvalidFontFamily) return paramErr;
    if ((status = ATSUFONDtoFontID(family, 0, &font)) != noErr) return status;
    ATSUStyle made = nullptr;
    if ((status = ATSUCreateStyle(&made)) != noErr) return status;
    Fixed points = Long2Fix(size);
    // Bold, underline, condensed and extended come from the theme font; italic comes only from the
    // argument.
    Boolean bold = (faces & ::bold) != 0, underlined = (faces & underline) != 0, narrow = (faces & condense) != 0,
            wide = (faces & extend) != 0, slanted = italic;
    const ATSUAttributeTag tags[] = {kATSUFontTag,        kATSUSizeTag,       kATSUQDBoldfaceTag, kATSUQDItalicTag,
                                     kATSUQDUnderlineTag, kATSUQDCondensedTag, kATSUQDExtendedTag};
    const ByteCount sizes[] = {sizeof(font), sizeof(points), sizeof(bold), sizeof(slanted), sizeof(underlined),
                               sizeof(narrow), sizeof(wide)};
    ATSUAttributeValuePtr values[] = {&font, &points, &bold, &slanted, &underlined, &narrow, &wide};
    if ((status = ATSUSetAttributes(made, std::size(tags), tags, sizes, values)) != noErr) {
        // The style made here is disposed when setting its attributes fails.
        ATSUDisposeStyle(made);
        return status;
    }
    *style = made;
    return noErr;
}
