/*
 * Runs the job-notes table. It has one data-browser row per job note followed by one per range,
 * and each row's item ID is the UI_EditControl that edits it. The browser draws the check and
 * title columns itself; for the custom value column, its draw callback only places the row's live
 * edit field over the cell, while the scroll layout decides which fields are shown. One field at a
 * time is current. Keys, clicks and Tab pass the field rules before the field is left, and leaving
 * writes its text into the model. SaveSettings writes all fields before a commit, and a click on
 * OK runs the same checks plus the encryption the commit will try.
 */
#include "UI_JobNotesBrowser.h"

#include "AppText.h"
#include "JobNoteFieldRules.h"
#include "QalJobNote.h"
#include "QalRange.h"
#include "UI_EditControl.h"
#include "UI_MessageBox.h"
#include "WindowPortScope.h"

#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The property IDs also name the columns: part bounds, removal and the draw callback pick a column
// by them.
constexpr DataBrowserPropertyID kCheckColumn = 'onex';
constexpr DataBrowserPropertyID kTitleColumn = 'twox';
constexpr DataBrowserPropertyID kValueColumn = 'foux';
// The same width serves as the check column's minimum and maximum, so the column cannot be
// resized.
constexpr UInt16 kCheckWidth = 26;

// Keeps the table's own drawing from running again while it draws.
bool sDrawing = false;

// Measures in the current port's font; a text longer than 255 bytes is measured by its first 255.
SInt16 Width(const std::string& text) { return TextWidth(text.data(), 0, SInt16(std::min<size_t>(text.size(), 255))); }

DataBrowserListViewColumnDesc Column(DataBrowserPropertyID property, DataBrowserPropertyType type,
                                     DataBrowserPropertyFlags flags, UInt16 minimum, UInt16 maximum)
{
    DataBrowserListViewColumnDesc column = {};
    column.propertyDesc.propertyID = property;
    column.propertyDesc.propertyType = type;
    column.propertyDesc.propertyFlags = flags;
    column.headerBtnDesc.version = kDataBrowserListViewLatestHeaderDesc;
    column.headerBtnDesc.minimumWidth = minimum;
    column.headerBtnDesc.maximumWidth = maximum;
    // Every header is left empty, and the header row is later set to height 0.
    column.headerBtnDesc.titleString = CFSTR("");
    column.headerBtnDesc.initialOrder = kDataBrowserOrderIncreasing;
    return column;
}


// Adapts the localized lookup to the signature RenderFieldMessage takes for its formats.
std::string LookupFormat(const std::string& key) { return LocalizedFieldFormat(key); }

} // namespace

UI_JobNotesBrowser::UI_JobNotesBrowser(WindowRef window, ControlRef container, Rect& bounds, QalJobNoteList* notes,
                                       QalRangeList* ranges, bool visible, bool redraw, bool showCheckboxColumn)
    : mNotes(notes), mRanges(ranges), mShowCheckboxColumn(showCheckboxColumn)
{
    // Without a note list nothing is built and mBrowser stays null, so UpdateDataBrowserItems also
    // refuses.
    if (!notes) return;
    mInitialized = InitializeDataBrowser(window, container, bounds, visible, redraw) == noErr;
}

UI_JobNotesBrowser::~UI_JobNotesBrowser()
{
    if (mBrowserHandler) RemoveEventHandler(mBrowserHandler);
    if (mWindowHandler) RemoveEventHandler(mWindowHandler);
    // Rows are removed before the fields are deleted, because each row's item ID is a field
    // pointer. The base destructor then disposes of the browser.
    if (mBrowser) RemoveDataBrowserRows();
    delete mFields;
}

// Layout

void UI_JobNotesBrowser::AdjustBounds(Rect& bounds)
{
    FontInfo info = {};
    FetchFontInfo(0, 13, 0, &info); // the line of an edit field in the system font, size 13
    const unsigned line = unsigned(info.ascent + info.descent + info.leading);
    // Example: a line of 16 gives rows of 38, and a line of 15 gives 15 + 22 + 1 = 38, so the
    // height is always even. A 200-pixel rectangle then holds 5 rows, the scroll limit is 152, and
    // the bottom becomes top + 199.
    mRowHeight = line + 22 + (line % 2);
    const unsigned height = unsigned(std::max(0, bounds.bottom - bounds.top));
    mVisibleRows = height / mRowHeight;
    mScrollLimit = mVisibleRows ? (mVisibleRows - 1) * mRowHeight : 0;
    bounds.bottom = SInt16(bounds.top + mVisibleRows * mRowHeight + 9);
}

OSStatus UI_JobNotesBrowser::InitializeBrowserSettings()
{
    const ControlID id = {kJobNotesTableSignature, 1};
    SetControlID(mBrowser, &id);
    // Only a vertical scroll bar is shown.
    SetDataBrowserHasScrollBars(mBrowser, false, true);
    SetDataBrowserSortOrder(mBrowser, kDataBrowserOrderIncreasing);
    SetDataBrowserSelectionFlags(mBrowser, kDataBrowserSelectOnlyOne);
    SetDataBrowserListViewUsePlainBackground(mBrowser, true);
    static const EventTypeSpec kEvents[] = {{kEventClassCommand, kEventCommandProcess},
                                            {kEventClassControl, kEventControlClick}};
    // The control handler gets clicks on the browser; BrowserEvent keeps only those whose direct
    // object is the browser itself.
    OSStatus status = InstallControlEventHandler(mBrowser, BrowserEvent, 2, kEvents, this, &mBrowserHandler);
    // The same events at the window let WindowClicked see clicks on every control, including the
    // dialog's OK and Cancel buttons.
    if (status == noErr) status = InstallWindowEventHandler(mWindow, WindowEvent, 2, kEvents, this, &mWindowHandler);
    return status;
}

bool UI_JobNotesBrowser::InitializeOurCustomBrowserCallbacks(DataBrowserCustomCallbacks* callbacks)
{
    // The only custom callback is drawing: the value cells are filled by the edit fields laid over
    // them, not by the browser.
    callbacks->u.v1.drawItemCallback = NewDataBrowserDrawItemUPP(DrawValueCell);
    return true;
}

OSStatus UI_JobNotesBrowser::DefineDataBrowserCols()
{
    SInt16 widest = 0, thirtyM = 0;
    {
        WindowPortScope port(mWindow);
        // Only the note titles are measured, against a cap of 30 "M" widths. Example with a cap of
        // 300: a widest title of 180 gives a column of 230 at 12 points; a widest title of 280
        // wants 330, so the column is 300 and the table's font drops to 9 points.
        thirtyM = Width(std::string(30, 'M'));
        for (UInt32 i = 0; mNotes && i < mNotes->Count(); ++i)
            widest = std::max(widest, Width(mNotes->Note(i)->getTitle()));
    }
    const SInt16 titleWanted = SInt16(widest + 50);
    const bool fits = titleWanted <= thirtyM;
    const UInt16 titleWidth = UInt16(fits ? titleWanted : thirtyM);
    ControlFontStyleRec style = {};
    style.flags = kControlUseFontMask | kControlUseSizeMask;
    style.font = 0;
    style.size = fits ? 12 : 9;
    SetControlFontStyle(mBrowser, &style);

    const UInt16 checkWidth = mShowCheckboxColumn ? kCheckWidth : 0;
    const int width = mBounds.right - mBounds.left;
    // The value column takes what remains of the adjusted width, never less than 0. Example: 500 -
    // 230 - 26 gives 244.
    const UInt16 valueWidth = UInt16(std::max(0, width - titleWidth - checkWidth));
    OSStatus status = noErr;
    if (mShowCheckboxColumn) {
        DataBrowserListViewColumnDesc check =
            Column(kCheckColumn, kDataBrowserCheckboxType,
                   kDataBrowserPropertyIsMutable | kDataBrowserListViewSelectionColumn |
                       kDataBrowserListViewDefaultColumnFlags,
                   kCheckWidth, kCheckWidth);
        status = AddDataBrowserListViewColumn(mBrowser, &check, kDataBrowserListViewAppendColumn);
    }
    DataBrowserListViewColumnDesc title =
        Column(kTitleColumn, kDataBrowserTextType, kDataBrowserListViewDefaultColumnFlags, titleWidth, titleWidth);
    DataBrowserListViewColumnDesc value = Column(kValueColumn, kDataBrowserCustomType, kDataBrowserDefaultPropertyFlags,
                                                 valueWidth, UInt16(valueWidth + 100));
    if (status == noErr) status = AddDataBrowserListViewColumn(mBrowser, &title, kDataBrowserListViewAppendColumn);
    if (status == noErr) status = AddDataBrowserListViewColumn(mBrowser, &value, kDataBrowserListViewAppendColumn);
    if (status == noErr) status = AutoSizeDataBrowserListViewColumns(mBrowser);
    // A header height of 0 hides the header row.
    if (status == noErr) status = SetDataBrowserListViewHeaderBtnHeight(mBrowser, 0);
    return status;
}

OSStatus UI_JobNotesBrowser::InitializedDataBrowserRows()
{
    // A fresh list is made on every call; ResetDataBrowser deletes the previous one first.
    mFields = new UI_EditControlList;
    SInt32 row = 0;
    auto addRow = [&](UI_EditControl* field) {
        // Each field pointer is its row's item ID, and every callback turns the ID back into the
        // field. If a row can't be added, its field is deleted and the loop stops, leaving the
        // later rows out.
        DataBrowserItemID item = DataBrowserItemID(field);
        if (AddDataBrowserItems(mBrowser, kDataBrowserNoItem, 1, &item, kDataBrowserItemNoProperty) != noErr) {
            delete field;
            return false;
        }
        mFields->add(field);
        ++row;
        return true;
    };
    for (UInt32 i = 0; mNotes && i < mNotes->Count(); ++i) {
        QalJobNote* note = mNotes->Note(i);
        // Row numbers start at 1 and equal the field's position in mFields plus one; Field(row -
        // 1) and Navigate depend on this.
        if (!addRow(new UI_EditControl(mWindow, mBrowser, note, this, row + 1))) break;
        // With a check column shown, every listed note starts switched on.
        if (mShowCheckboxColumn) note->SetNotesOn(true);
    }
    mLastNoteRow = row - 1;
    mFirstRangeRow = row;
    for (UInt32 i = 0; mRanges && i < mRanges->Count(); ++i)
        if (!addRow(new UI_EditControl(mWindow, mBrowser, mRanges->Range(i), this, row + 1))) break;
    // Example: three notes and two ranges give rows 1 to 5; mLastNoteRow is 2, mFirstRangeRow is 3
    // and mLastRow is 4 (zero-based positions), and mRowCount is 5.
    mLastRow = row - 1;
    mRowCount = unsigned(row);
    return SetDataBrowserTableViewRowHeight(mBrowser, UInt16(mRowHeight));
}

OSStatus UI_JobNotesBrowser::UpdateDataBrowserItems(QalJobNoteList* notes, QalRangeList* ranges)
{
    // Works only when a browser exists without rows, for example after ResetDataBrowser. It
    // refuses while the table is initialized and when the note list is missing or invalid.
    if (mInitialized || !notes || !notes->Valid() || !mBrowser) return paramErr;
    mNotes = notes;
    mRanges = ranges;
    OSStatus status = DefineDataBrowserCols();
    if (status == noErr) status = InitializedDataBrowserRows();
    mInitialized = status == noErr;
    return status;
}

void UI_JobNotesBrowser::RemoveDataBrowserRows()
{
    RemoveDataBrowserItems(mBrowser, kDataBrowserNoItem, 0, nullptr, kDataBrowserItemNoProperty);
}

void UI_JobNotesBrowser::RemoveDataBrowserCols()
{
    RemoveDataBrowserTableViewColumn(mBrowser, kCheckColumn);
    RemoveDataBrowserTableViewColumn(mBrowser, kTitleColumn);
    RemoveDataBrowserTableViewColumn(mBrowser, kValueColumn);
}

OSStatus UI_JobNotesBrowser::ResetDataBrowser()
{
    if (!mBrowser) return noErr;
    // The current field is dropped before the rows and fields go, since it points into mFields.
    mCurrent = nullptr;
    mInitialized = false;
    RemoveDataBrowserRows();
    mShown.clear();
    delete mFields;
    mFields = nullptr;
    RemoveDataBrowserCols();
    mNotes = nullptr;
    mRanges = nullptr;
    mRowCount = 0;
    mLastNoteRow = mFirstRangeRow = mLastRow = -1;
    // Set so that the next UpdateScrollLayout does not treat the scroll position as unchanged, and
    // lays out the fields again.
    mScrollTop = mScrollLeft = UINT32_MAX;
    mFirstVisibleRow = mLastVisibleRow = -1;
    return noErr;
}

// Null before the rows are built and after a reset.
UI_EditControl* UI_JobNotesBrowser::Field(UInt32 row) const { return mFields ? mFields->Field(row) : nullptr; }

// Cells

bool UI_JobNotesBrowser::ItemIsEditable(DataBrowserItemID, DataBrowserPropertyID property)
{
    // Only the checkbox is edited through the browser; the value column is edited through the
    // fields laid over it.
    return property == kCheckColumn;
}

OSStatus UI_JobNotesBrowser::DataBrowserHandler(DataBrowserPropertyID property, DataBrowserItemID item,
                                                DataBrowserItemDataRef itemData, bool setValue, bool& handled)
{
    auto* field = reinterpret_cast<UI_EditControl*>(item);
    handled = false;
    if (property == kTitleColumn && !setValue) {
        handled = true;
        CFStringRef title = CFStringCreateWithCString(kCFAllocatorDefault, TitleOf(field).c_str(),
                                                      CFStringGetSystemEncoding());
        OSStatus status = SetDataBrowserItemDataText(itemData, title ? title : CFSTR(""));
        if (title) CFRelease(title);
        // Each title request also makes the row's field if it has none, so fields are created only
        // for rows the browser asks about.
        InitializeCellValue(field);
        return status;
    }
    // Range rows have no check cell. Their requests, and every other property, leave handled false
    // and fall to the base defaults.
    if (property == kCheckColumn && field->Note()) {
        handled = true;
        if (!setValue) return SetDataBrowserItemDataButtonValue(itemData, field->Note()->NotesOn() ? 1 : 0);
        ThemeButtonValue on = 0;
        OSStatus status = GetDataBrowserItemDataButtonValue(itemData, &on);
        // Toggling the box changes the note's switch at once, not at commit.
        if (status == noErr) field->Note()->SetNotesOn(on == kThemeButtonOn);
        return status;
    }
    return noErr;
}

void UI_JobNotesBrowser::InitializeCellValue(UI_EditControl* field)
{
    if (field->IsInited()) return;
    Rect bounds = {0, 0, 0, 0};
    GetDataBrowserItemPartBounds(mBrowser, DataBrowserItemID(field), kTitleColumn, kDataBrowserPropertyEnclosingPart,
                                 &bounds);
    // The field starts from the title cell, shortened to the row height minus 3; PlaceField moves
    // it into the value cell when that cell is drawn.
    bounds.bottom = SInt16(bounds.top + mRowHeight - 3);
    bool password = false, prefill = false;
    if (QalJobNote* note = field->Note()) {
        // Password and member notes get masked fields. Only the note whose keyword is
        // *QvUserAuthName is offered the login name.
        password = note->Note()->IsPassword() || note->Note()->IsMember();
        prefill = note->Note()->Keyword() && std::strcmp(note->Note()->Keyword(), "*QvUserAuthName") == 0;
    }
    CFStringRef text = CreateCFStringFromAppText(TextOf(field));
    OSStatus status = field->Initialize(bounds, text, true, true, password, prefill);
    CFRelease(text);
    if (status != noErr) return;
    mShown.insert(field);
    field->InstallHandler(FieldEvent);
    // A new field starts inactive, so a password shows its mask until the field becomes current.
    field->Activate(false);
}

std::string UI_JobNotesBrowser::TitleOf(const UI_EditControl* field) const
{
    return field->Note() ? field->Note()->getTitle() : field->Range()->getTitle();
}

std::string UI_JobNotesBrowser::TextOf(const UI_EditControl* field) const
{
    // Once the field exists, its text replaces the model's value.
    if (field->IsInited()) return field->getText();
    return field->Note() ? field->Note()->getUserData() : field->Range()->getUserData();
}

long UI_JobNotesBrowser::CharactersOf(const UI_EditControl* field) const
{
    // Counts UTF-16 units of the field's text, or bytes of the model's text before the field
    // exists.
    return field->IsInited() ? field->getGlyphCount() : long(TextOf(field).size());
}

// Checks and commit

bool UI_JobNotesBrowser::FieldFails(const UI_EditControl* field, bool wantMessage, FieldMessage& message) const
{
    if (field->Note())
        return NoteFieldFails(*field->Note()->Note(), field->Note()->Cipher(), TitleOf(field), TextOf(field),
                              CharactersOf(field), wantMessage, message);
    return RangeFieldFails(*field->Range(), TitleOf(field), TextOf(field), message);
}

bool UI_JobNotesBrowser::setCurrentEditControl(UI_EditControl* field, bool checkOnly)
{
    // Leaving a field requires it to pass its checks. On failure the current field stays, its
    // message is posted and the call answers false. Clicking the current field again checks
    // nothing.
    if (mCurrent && mCurrent != field) {
        FieldMessage message;
        if (FieldFails(mCurrent, true, message)) {
            PostFieldMessage(message, mCurrent);
            SysBeep(1);
            SysBeep(1);
            return false;
        }
    }
    // checkOnly answers whether the current field may be left, without switching.
    if (checkOnly) return true;
    if (mCurrent && mCurrent != field) {
        // The old field is deactivated before it is written, so a password field's kept text is up
        // to date. A refused write leaves the text only in the field; SaveSettings names it later.
        mCurrent->Activate(false);
        WriteField(mCurrent);
    }
    mCurrent = field;
    if (!field) return true;
    // mCurrent already points at the target when a disabled target answers false.
    if (!field->IsEnabled()) return false;
    field->Activate(true);
    return true;
}

bool UI_JobNotesBrowser::WriteField(UI_EditControl* field)
{
    // A field that was never made has nothing of its own; the model keeps its value.
    if (!field->IsInited()) return true;
    // A text with a character the encoding can't carry stays in the field, not in the model.
    if (!field->CarriesText()) return false;
    const std::string text = field->getText();
    if (QalJobNote* note = field->Note()) {
        note->Note()->SetNotes(text.c_str());
    } else if (text.empty()) {
        field->Range()->Control()->ResetToDefaultValue();
    } else {
        field->Range()->setUserData(text);
    }
    return true;
}

bool UI_JobNotesBrowser::SaveSettings(std::string& refused)
{
    refused.clear();
    auto write = [&](UI_EditControl* field) {
        // Only the first refused field's title is reported.
        if (!WriteField(field) && refused.empty()) refused = TitleOf(field);
    };
    if (mCurrent) write(mCurrent);
    for (UInt32 i = 0; mFields && i < mFields->Count(); ++i) {
        UI_EditControl* field = mFields->Field(i);
        // The current field is always written. Any other field is written only when it exists and
        // holds text, so a field that is not current and is empty leaves its model value
        // unchanged.
        if (field != mCurrent && field->IsInited() && !field->getText().empty()) write(field);
    }
    // Asks the browser to fetch every row's data again, which redraws the checkboxes from the
    // notes' switches.
    if (mBrowser) ::UpdateDataBrowserItems(mBrowser, kDataBrowserNoItem, 0, nullptr, 0, 0);
    return refused.empty();
}

bool UI_JobNotesBrowser::validateRequiredFields(std::string& message)
{
    for (UInt32 i = 0; mFields && i < mFields->Count(); ++i) {
        UI_EditControl* field = mFields->Field(i);
        FieldMessage failure;
        if (FieldFails(field, true, failure)) {
            // Stops at the first failing field in row order; only that field's failure is
            // reported.
            message = RenderFieldMessage(failure, TitleOf(field), LookupFormat);
            return false;
        }
    }
    message.clear();
    return true;
}

void UI_JobNotesBrowser::ShowFieldText(UI_EditControl* field)
{
    field->setText(field->Note() ? field->Note()->getUserData().c_str() : field->Range()->getUserData().c_str());
}

void UI_JobNotesBrowser::SetToDefaults()
{
    if (mCurrent) mCurrent->Activate(false);
    mCurrent = nullptr;
    for (UInt32 i = 0; mFields && i < mFields->Count(); ++i) {
        UI_EditControl* field = mFields->Field(i);
        if (QalJobNote* note = field->Note()) {
            // Resetting switches every note on and returns notes and ranges to their model
            // defaults. Each field then shows the model's value again.
            note->SetNotesOn(true);
            note->Note()->ResetToDefaultValue();
        } else {
            field->Range()->Control()->ResetToDefaultValue();
        }
        ShowFieldText(field);
    }
    if (mBrowser) ::UpdateDataBrowserItems(mBrowser, kDataBrowserNoItem, 0, nullptr, 0, 0);
}

// Messages

void UI_JobNotesBrowser::AttachMessage_UI(UI_MessageBox* message)
{
    mMessage = message;
    if (mMessage) mMessage->draw();
}

void UI_JobNotesBrowser::PostMessage(const std::string& text)
{
    if (mMessage) mMessage->post(text.c_str());
}

void UI_JobNotesBrowser::ClearMessage()
{
    if (mMessage) mMessage->clear();
}

void UI_JobNotesBrowser::PostFieldMessage(const FieldMessage& message, const UI_EditControl* field)
{
    if (!message.Empty()) PostMessage(RenderFieldMessage(message, TitleOf(field), LookupFormat));
}

// Drawing and the fields' places

void UI_JobNotesBrowser::draw()
{
    // The flag blocks re-entry. Draw1Control runs DrawValueCell, which can call
    // UpdateScrollLayout, which calls draw again.
    if (!mBrowser || sDrawing) return;
    sDrawing = true;
    {
        WindowPortScope port(mWindow);
        RgnHandle saved = NewRgn();
        GetClip(saved);
        Rect clip = mBounds;
        GetControlBounds(mBrowser, &clip);
        // Drawing is clipped to the browser's bounds inset by 3 pixels, and the previous clip is
        // restored afterwards.
        InsetRect(&clip, 3, 3);
        ClipRect(&clip);
        Draw1Control(mBrowser);
        SetClip(saved);
        DisposeRgn(saved);
    }
    sDrawing = false;
}

void UI_JobNotesBrowser::ItemIsSelected(bool) { draw(); }

void UI_JobNotesBrowser::DrawValueCell(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                       DataBrowserItemState, const Rect* rect, SInt16, Boolean)
{
    auto* self = reinterpret_cast<UI_JobNotesBrowser*>(GetControlReference(browser));
    // Only value cells place fields; nothing happens before the rows exist.
    if (!self || property != kValueColumn || !rect || !self->mFields) return;
    self->UpdateScrollLayout();
    self->PlaceField(reinterpret_cast<UI_EditControl*>(item), *rect);
}

void UI_JobNotesBrowser::UpdateScrollLayout()
{
    UInt32 top = 0, left = 0;
    GetDataBrowserScrollPosition(mBrowser, &top, &left);
    // The layout is redone only when the scroll position changed. mScrolling blocks re-entry
    // through the draw at the end.
    if (mScrolling || (top == mScrollTop && left == mScrollLeft) || mRowHeight == 0) return;
    mScrolling = true;
    mScrollTop = top;
    mScrollLeft = left;
    // The rows the visible height shows whole; the scroll position need not fall on a row (the
    // browser reveals a row by the least scroll), so the last row is measured, not counted.
    Rect bounds = {0, 0, 0, 0};
    GetControlBounds(mBrowser, &bounds);
    const UInt32 height = UInt32(std::max(0, bounds.bottom - bounds.top));
    // Example: rows of 38, scroll top 50 and height 199 give a first row of (50 + 37) / 38 + 1 = 3
    // and a last row of 249 / 38 = 6. Row 2 is cut off at the top and row 7 at the bottom.
    mFirstVisibleRow = int((top + mRowHeight - 1) / mRowHeight) + 1;
    mLastVisibleRow = std::min(int((top + height) / mRowHeight), int(mRowCount));
    // The current field loses activity here; PlaceField activates it again once its cell lies
    // fully in view.
    if (mCurrent) mCurrent->Activate(false);
    // The fields shown outside those rows are hidden, then the rows' own are shown: the work is
    // what is shown, however long the table.
    const auto inView = [&](const UI_EditControl* field) {
        return field->Row() >= mFirstVisibleRow && field->Row() <= mLastVisibleRow;
    };
    std::erase_if(mShown, [&](UI_EditControl* field) {
        if (inView(field)) return false;
        field->Show(false);
        return true;
    });
    // Row numbers start at 1, so row n's field is at position n - 1.
    for (int row = std::max(mFirstVisibleRow, 1); row <= mLastVisibleRow; ++row)
        ShowField(Field(UInt32(row - 1)), true);
    draw();
    mScrolling = false;
}

void UI_JobNotesBrowser::ShowField(UI_EditControl* field, bool shown)
{
    if (!field || !field->IsInited()) return;
    field->Show(shown);
    if (shown) mShown.insert(field);
    else mShown.erase(field);
}

void UI_JobNotesBrowser::PlaceField(UI_EditControl* field, const Rect& cell)
{
    if (!field->IsInited()) return;
    // The offset is worked out once from the first field placed and then kept, rounded up to even.
    // Example: rows of 38 and fields of 16 give (38 - 16 - 6) / 2 = 8; fields of 17 give 7, which
    // becomes 8.
    if (mFieldOffset == 0) {
        short offset = short((short(mRowHeight) - field->Height() - 6) / 2);
        mFieldOffset = short(offset + (offset % 2));
    }
    Rect place = {SInt16(cell.top + mFieldOffset), cell.left, SInt16(cell.top + mFieldOffset + field->Height()),
                  SInt16(cell.right - 24)};
    Rect now = field->getBoundsRect();
    // A field that moves is hidden first, and deactivated if it is current, so it appears again
    // only at its new place.
    if (!EqualRect(&place, &now)) {
        if (field == mCurrent) field->Activate(false);
        ShowField(field, false);
        field->setBoundsRect(place);
    }
    Rect inside = {0, 0, 0, 0};
    GetControlBounds(mBrowser, &inside);
    InsetRect(&inside, 6, 6);
    const int row = field->Row();
    // A field is shown only when its row is among the whole rows and its rectangle lies inside the
    // browser inset by 6 pixels.
    const bool shown = row >= mFirstVisibleRow && row <= mLastVisibleRow && place.top >= inside.top &&
                       place.bottom <= inside.bottom && place.left >= inside.left && place.right <= inside.right;
    if (shown) {
        ShowField(field, true);
    } else {
        // Erasing clears what the field left on screen before it is hidden.
        field->erase();
        ShowField(field, false);
    }
    // The current field is activated again once it is shown. Activate leaves a disabled field
    // inactive, which is signalled with a beep.
    if (field == mCurrent && shown && !field->IsActive()) {
        field->Activate(true);
        if (!field->IsActive()) SysBeep(1);
    }
}

void UI_JobNotesBrowser::RevealField(UI_EditControl* field)
{
    // Scrolls only for rows outside the whole visible rows, so a visible target does not move the
    // table.
    if (field->Row() < mFirstVisibleRow || field->Row() > mLastVisibleRow)
        RevealDataBrowserItem(mBrowser, DataBrowserItemID(field), kTitleColumn, kDataBrowserRevealOnly);
}

// Events

OSStatus UI_JobNotesBrowser::FieldEvent(EventHandlerCallRef, EventRef event, void* userData)
{
    auto* field = static_cast<UI_EditControl*>(userData);
    UI_JobNotesBrowser* self = field->Owner();
    switch (GetEventClass(event)) {
    case kEventClassTextInput:
        return self->KeyFilter(field, event);
    case kEventClassCommand: {
        HICommand command = {};
        if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                              &command) == noErr &&
            command.commandID == kHICommandPaste) {
            // Pasting by menu command is refused with a beep; KeyFilter refuses Command-V the same
            // way.
            SysBeep(5);
            return noErr;
        }
        return eventNotHandledErr;
    }
    case kEventClassControl:
        // The click's status decides whether the control also receives the click.
        return self->FieldClicked(field);
    default:
        return eventNotHandledErr;
    }
}

OSStatus UI_JobNotesBrowser::BrowserEvent(EventHandlerCallRef, EventRef event, void* userData)
{
    auto* self = static_cast<UI_JobNotesBrowser*>(userData);
    if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
    ControlRef control = nullptr;
    if (GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr,
                          &control) != noErr ||
        control != self->mBrowser)
        return eventNotHandledErr;
    // Clicks on an embedded edit field have that field as their direct object and are left to the
    // field's own handler.
    return self->BrowserClicked(event);
}

OSStatus UI_JobNotesBrowser::WindowEvent(EventHandlerCallRef, EventRef event, void* userData)
{
    return static_cast<UI_JobNotesBrowser*>(userData)->WindowClicked(event);
}

OSStatus UI_JobNotesBrowser::KeyFilter(UI_EditControl* field, EventRef event)
{
    // A key typed while no field is current makes the first row current first.
    if (!mCurrent) {
        UI_EditControl* first = Field(0);
        if (!first) return eventNotHandledErr;
        setCurrentEditControl(first, false);
    }
    // Takes up to 64 UTF-16 units; the length is capped so a larger event is read only that far.
    UniChar text[64] = {};
    ByteCount size = 0;
    if (GetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, nullptr, sizeof text, &size, text) !=
        noErr)
        return eventNotHandledErr;
    const UniChar key = text[0];
    const size_t length = std::min<size_t>(size / sizeof(UniChar), std::size(text));
    EventRef raw = nullptr;
    UInt32 modifiers = 0;
    if (GetEventParameter(event, kEventParamTextInputSendKeyboardEvent, typeEventRef, nullptr, sizeof raw, nullptr,
                          &raw) == noErr &&
        raw)
        GetEventParameter(raw, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers);
    ClearMessage();
    // Each key clears the posted message and the invalid-key flag that the note rules may set.
    mKeyInvalid = false;

    if (key == kTabKey) {
        FieldMessage warning;
        // Tab out of an empty range field is refused with its message. Otherwise Tab moves
        // forward, or backward with Shift held.
        if (mCurrent->Range() && TextOf(mCurrent).empty()) {
            RangeFieldFails(*mCurrent->Range(), TitleOf(mCurrent), "", warning);
            PostFieldMessage(warning, mCurrent);
            SysBeep(5);
        } else {
            Navigate((modifiers & shiftKey) == 0);
        }
        return noErr;
    }
    if ((modifiers & cmdKey) && (key == 'v' || key == 'V')) {
        SysBeep(5);
        return noErr;
    }
    // Editing keys reach the control without any check.
    if (IsEditingKey(key)) return eventNotHandledErr;
    // Only the field being edited takes text.
    if (field != mCurrent) {
        SysBeep(5);
        return noErr;
    }
    short start = 0, end = 0;
    field->getEditSelection(start, end);
    const bool selection = start != end;
    const long characters = field->getGlyphCount();
    FieldMessage warning;
    if (QalJobNote* note = field->Note()) {
        if (!CarriesAppText(text, length)) {
            // The note would go out with a "?" in its place.
            warning.Add("KeyNotValid", {TitleOf(field)});
        } else if (NoteFieldPassesKey(*note->Note(), note->Cipher(), key, characters, selection, mKeyInvalid)) {
            // eventNotHandledErr lets the control insert the key.
            return eventNotHandledErr;
        } else {
            warning = NoteKeyWarning(*note->Note(), note->Cipher(), TitleOf(field), key, characters, mKeyInvalid);
        }
    } else {
        if (RangeFieldPassesKey(*field->Range(), key, characters, selection)) return eventNotHandledErr;
        warning = RangeKeyWarning(TitleOf(field), key);
    }
    PostFieldMessage(warning, field);
    SysBeep(5);
    return noErr;
}

void UI_JobNotesBrowser::Navigate(bool forward)
{
    const UInt32 count = mFields ? mFields->Count() : 0;
    if (count == 0) return;
    // The position comes from the row number, checked against mFields. Without a matching current
    // field, the first field becomes current.
    const SInt64 at = mCurrent && Field(UInt32(mCurrent->Row() - 1)) == mCurrent ? mCurrent->Row() - 1 : -1;
    if (at < 0) {
        setCurrentEditControl(mFields->Field(0), false);
        return;
    }
    FieldMessage silent;
    // A note field that fails its checks blocks Tab without a message. A range field is checked,
    // with a message, by the check-only switch below.
    if (mCurrent->Note() && FieldFails(mCurrent, false, silent)) return;
    // Wraps around. Example with 5 fields: forward from position 4 goes to 0; backward from 0 goes
    // to (0 + 4) % 5 = 4.
    UI_EditControl* target = mFields->Field(UInt32((at + (forward ? 1 : count - 1)) % count));
    if (!setCurrentEditControl(target, true)) return;
    // The target's row is scrolled into view before the switch, so PlaceField can show and
    // activate it.
    RevealField(target);
    setCurrentEditControl(target, false);
}

OSStatus UI_JobNotesBrowser::FieldClicked(UI_EditControl* field)
{
    if (field == mCurrent) return eventNotHandledErr;
    // After a switch, eventNotHandledErr lets the click also reach the control; a refused switch
    // consumes the click.
    return setCurrentEditControl(field, false) ? eventNotHandledErr : OSStatus(noErr);
}

UI_EditControl* UI_JobNotesBrowser::FieldAt(Point local) const
{
    // A click lands on a row the browser shows: only those are looked at, however long the table.
    UInt32 top = 0, left = 0;
    GetDataBrowserScrollPosition(mBrowser, &top, &left);
    Rect bounds = {0, 0, 0, 0};
    GetControlBounds(mBrowser, &bounds);
    const UInt32 height = UInt32(std::max(0, bounds.bottom - bounds.top));
    // Walks the rows from the top one to the bottom one, counting rows that are only partly shown.
    for (UInt32 shown = top / mRowHeight; shown <= (top + height) / mRowHeight; ++shown) {
        DataBrowserItemID item = 0;
        if (GetDataBrowserTableViewItemID(mBrowser, shown, &item) != noErr) break;
        auto* field = reinterpret_cast<UI_EditControl*>(item);
        Rect title = {0, 0, 0, 0}, value = {0, 0, 0, 0}, row = {0, 0, 0, 0};
        if (GetDataBrowserItemPartBounds(mBrowser, DataBrowserItemID(field), kTitleColumn,
                                         kDataBrowserPropertyEnclosingPart, &title) != noErr ||
            GetDataBrowserItemPartBounds(mBrowser, DataBrowserItemID(field), kValueColumn,
                                         kDataBrowserPropertyEnclosingPart, &value) != noErr)
            continue;
        // The hit area is the title and value cells joined; the check column is outside it.
        UnionRect(&title, &value, &row);
        if (PtInRect(local, &row)) return field;
    }
    return nullptr;
}

OSStatus UI_JobNotesBrowser::BrowserClicked(EventRef event)
{
    ClearMessage();
    Point where = {0, 0};
    UI_EditControl* field = nullptr;
    if (GetEventParameter(event, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof where, nullptr, &where) ==
        noErr) {
        WindowPortScope port(mWindow);
        GlobalToLocal(&where);
        field = FieldAt(where);
    }
    if (!field) {
        // A click on the browser itself ends editing when the field passes its checks.
        FieldMessage silent;
        // A click on the browser away from any field checks the current field silently. If it
        // passes, editing ends and the field is written; if it fails, the field stays current with
        // no message.
        if (!mCurrent || !FieldFails(mCurrent, false, silent)) setCurrentEditControl(nullptr, false);
        return eventNotHandledErr;
    }
    // The row is selected only once its field is current; a refused switch consumes the click.
    if (field != mCurrent && !setCurrentEditControl(field, false)) return noErr;
    DataBrowserItemID item = DataBrowserItemID(field);
    SetDataBrowserSelectedItems(mBrowser, 1, &item, kDataBrowserItemsAssign);
    return noErr;
}

OSStatus UI_JobNotesBrowser::WindowClicked(EventRef event)
{
    ControlRef control = nullptr;
    if (GetEventClass(event) != kEventClassControl ||
        GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr,
                          &control) != noErr ||
        !control || !mBrowser)
        return eventNotHandledErr;
    UInt32 command = 0;
    GetControlCommandID(control, &command);
    // Cancel always passes through untouched.
    if (command == kHICommandCancel) return eventNotHandledErr;
    // Print sends what the fields hold whatever pane the dialog shows, so it runs their checks
    // then too; other clicks in the window are the table's business only while it is shown.
    const bool print = command == kHICommandOK;
    const bool shown = IsControlVisible(mBrowser);
    if (!shown && !print) return eventNotHandledErr;
    const UI_EditControl* refusing = mCurrent;
    FieldMessage failure;
    bool beep = true;
    // An empty range field refuses with its message but without a beep.
    if (mCurrent && mCurrent->Range() && TextOf(mCurrent).empty()) {
        RangeFieldFails(*mCurrent->Range(), TitleOf(mCurrent), "", failure);
        beep = false;
    } else if (mCurrent && control == mCurrent->Control()) {
        return eventNotHandledErr;
    } else if (mCurrent && FieldFails(mCurrent, true, failure)) {
        // the field being edited says why
    } else if (!print || !UnsendableField(refusing, failure)) {
        return eventNotHandledErr;
    }
    // While the table is shown, the reason is posted in its message box; otherwise an alert
    // carries it. noErr consumes the click.
    if (shown) {
        PostFieldMessage(failure, refusing);
        if (beep) SysBeep(1);
    } else {
        AlertPrintRefused(refusing, failure);
    }
    return noErr;
}

bool UI_JobNotesBrowser::UnsendableField(const UI_EditControl*& field, FieldMessage& message) const
{
    // The token state passes from row to row in list order, as the commit passes it. Range rows
    // skip the encryption check.
    bool tokenUser = false;
    for (UInt32 i = 0; mFields && i < mFields->Count(); ++i) {
        const UI_EditControl* row = mFields->Field(i);
        // The commit writes every field; one it can't write would fail it.
        if (!row->CarriesText()) {
            field = row;
            message = NoteNotCarriedMessage(TitleOf(row));
            return true;
        }
        QalJobNote* note = row->Note();
        if (!note || !mNotes) continue;
        // Only what the commit would encrypt, as it decides it: a password the token leaves
        // out is never encrypted.
        const std::string text = TextOf(row);
        if (!QalJobNoteList::Encrypts(*note, text, mNotes->Sending(*note, text, tokenUser))) continue;
        char cipher[kNoteCipherFieldSize];
        NoteCipherResult why = NoteCipherResult::Encrypted;
        // A trial encryption: the ciphertext is discarded and only whether it succeeds, and why
        // not, matter.
        if (!note->encryptNote(text.c_str(), cipher, &why)) {
            field = row;
            message = NoteNotEncryptedMessage(TitleOf(row), why, note->Cipher());
            return true;
        }
    }
    return false;
}

void UI_JobNotesBrowser::AlertPrintRefused(const UI_EditControl* field, const FieldMessage& failure)
{
    const std::string title = TitleOf(field);
    FieldMessage refused;
    refused.Add("PrintRefusedAlert", {title});
    // The alert's headline names the refused field; the field's own failure becomes its
    // explanation.
    CFStringRef message = CreateCFStringFromAppText(RenderFieldMessage(refused, title, LookupFormat));
    CFStringRef explanation = CreateCFStringFromAppText(RenderFieldMessage(failure, title, LookupFormat));
    DialogRef alert = nullptr;
    if (CreateStandardAlert(kAlertStopAlert, message, explanation, nullptr, &alert) == noErr) {
        DialogItemIndex hit = 0;
        // Runs modally; the button pressed is not used.
        RunStandardAlert(alert, nullptr, &hit);
    }
    CFRelease(explanation);
    CFRelease(message);
}
