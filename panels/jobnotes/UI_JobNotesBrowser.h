// UI_JobNotesBrowser: the job-notes table: a row per job note and per range control, each with a
// live edit field over its value cell. The table filters every key by the row's rules, checks a
// field when the user leaves it, shows warnings in the message line, moves between fields with
// Tab, refuses Print (whatever pane the dialog shows) while a row fails or can't be sent as set,
// and writes the fields into the PPD model at commit.
#pragma once

#include "FieldMessage.h"
#include "UI_DataBrowser.h"

#include <string>
#include <unordered_set>

class QalJobNoteList;
class QalRangeList;
class UI_EditControl;
class UI_EditControlList;
class UI_MessageBox;

// Control id of the table (the browser).
constexpr OSType kJobNotesTableSignature = 'KJtb';

class UI_JobNotesBrowser : public UI_DataBrowser
{
public:
    // Builds the table from the lists (nothing without a notes list); bounds get the final ones.
    UI_JobNotesBrowser(WindowRef window, ControlRef container, Rect& bounds, QalJobNoteList* notes,
                       QalRangeList* ranges, bool visible, bool redraw, bool showCheckboxColumn);
    ~UI_JobNotesBrowser() override;

    bool Initialized() const { return mInitialized; }
    // -50 when the table already has rows or the notes list is missing or not valid; otherwise
    // the columns and rows of the lists.
    OSStatus UpdateDataBrowserItems(QalJobNoteList* notes, QalRangeList* ranges);
    // Deletes the fields, ends editing, removes the rows and the columns.
    OSStatus ResetDataBrowser();
    // Writes the field being edited, then every field with text, into the model. A field holding
    // a character the application text encoding can't carry is not written: false, with the
    // first such field's title in refused.
    bool SaveSettings(std::string& refused);
    // The first row whose checks fail gives its message (false); true when all pass.
    bool validateRequiredFields(std::string& message);

    // Ends editing, switches every note on and puts notes and ranges back to their defaults.
    void SetToDefaults() override;
    void AttachMessage_UI(UI_MessageBox* message);
    void PostMessage(const std::string& text);
    void ClearMessage();

    // The field of a row (from 0), null past the last; the field being edited, or null.
    UI_EditControl* Field(UInt32 row) const;
    UI_EditControl* Current() const { return mCurrent; }
    unsigned RowHeight() const { return mRowHeight; }
    unsigned VisibleRows() const { return mVisibleRows; }

    // Makes field the one being edited after the current one passes its checks (a failure is
    // posted with a beep and answers false). With checkOnly only the checks run. The old field is
    // written into the model; a disabled field is refused.
    bool setCurrentEditControl(UI_EditControl* field, bool checkOnly);

    void draw() override;
    void ItemIsSelected(bool selected) override;

private:
    OSStatus DefineDataBrowserCols() override;
    OSStatus InitializedDataBrowserRows() override;
    OSStatus InitializeBrowserSettings() override;
    bool ItemIsEditable(DataBrowserItemID item, DataBrowserPropertyID property) override;
    OSStatus DataBrowserHandler(DataBrowserPropertyID property, DataBrowserItemID item,
                                DataBrowserItemDataRef itemData, bool setValue, bool& handled) override;
    void AdjustBounds(Rect& bounds) override;
    bool InitializeOurCustomBrowserCallbacks(DataBrowserCustomCallbacks* callbacks) override;
    void RemoveDataBrowserCols();
    void RemoveDataBrowserRows();
    void InitializeCellValue(UI_EditControl* field);

    // The title of the field's row, in the system encoding.
    std::string TitleOf(const UI_EditControl* field) const;
    // The row's text: the field's, or the model's while the field has no control yet.
    std::string TextOf(const UI_EditControl* field) const;
    long CharactersOf(const UI_EditControl* field) const;
    // The leave checks of the field (notes: all five with a message, only Required and
    // two-character without); true when they fail.
    bool FieldFails(const UI_EditControl* field, bool wantMessage, FieldMessage& message) const;
    // The field's text into its note or range; false (nothing written) when the text holds a
    // character the application text encoding can't carry.
    bool WriteField(UI_EditControl* field);
    void PostFieldMessage(const FieldMessage& message, const UI_EditControl* field);
    void ShowFieldText(UI_EditControl* field);

    // Events.
    static OSStatus FieldEvent(EventHandlerCallRef call, EventRef event, void* field);
    static OSStatus BrowserEvent(EventHandlerCallRef call, EventRef event, void* table);
    static OSStatus WindowEvent(EventHandlerCallRef call, EventRef event, void* table);
    static void DrawValueCell(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                              DataBrowserItemState state, const Rect* rect, SInt16 depth, Boolean colour);
    OSStatus KeyFilter(UI_EditControl* field, EventRef event);
    OSStatus FieldClicked(UI_EditControl* field);
    OSStatus BrowserClicked(EventRef event);
    // Any click in the window while the table is shown, and Print whatever pane is shown: the
    // field being edited must pass its checks, and at Print every row must be sendable as set.
    // A refusal is posted with a beep while the table is shown, else told in an alert naming the
    // row; either way the click is consumed.
    OSStatus WindowClicked(EventRef event);
    // The first row the commit could not send as it holds (a character the printer can't
    // receive, a note that must go encrypted and can't be): true, with the row and why.
    bool UnsendableField(const UI_EditControl*& field, FieldMessage& message) const;
    void AlertPrintRefused(const UI_EditControl* field, const FieldMessage& failure);
    void Navigate(bool forward);
    void RevealField(UI_EditControl* field);
    UI_EditControl* FieldAt(Point local) const;

    // Layout of the fields over the value cells.
    void UpdateScrollLayout();
    void PlaceField(UI_EditControl* field, const Rect& cell);
    // Shows or hides an initialized field, keeping mShown.
    void ShowField(UI_EditControl* field, bool shown);

    unsigned mVisibleRows = 4;
    unsigned mRowHeight = 64;
    unsigned mScrollLimit = 0;
    EventHandlerRef mBrowserHandler = nullptr;
    EventHandlerRef mWindowHandler = nullptr;
    UI_EditControlList* mFields = nullptr;
    // The initialized fields shown: a scroll hides these, not every field of the table.
    std::unordered_set<UI_EditControl*> mShown;
    QalJobNoteList* mNotes = nullptr;
    int mLastNoteRow = -1;
    QalRangeList* mRanges = nullptr;
    int mFirstRangeRow = -1;
    int mLastRow = -1;
    UI_EditControl* mCurrent = nullptr;
    UI_MessageBox* mMessage = nullptr;
    short mFieldOffset = 0;
    unsigned mRowCount = 0;
    UInt32 mScrollLeft = UINT32_MAX;
    UInt32 mScrollTop = UINT32_MAX;
    int mFirstVisibleRow = -1;
    int mLastVisibleRow = -1;
    bool mInitialized = false;
    bool mScrolling = false;
    bool mKeyInvalid = false;
    bool mShowCheckboxColumn = false;
};
