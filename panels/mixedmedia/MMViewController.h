// MMViewController: the base of the mixed-media window and of its edit sheets: one popup per PPD
// control of the range being edited, each choice written into the range as it is made, the key
// filter of the page-number fields, and the close message by which a sheet asks the window it
// sits on to delete it.
#pragma once

#include <Carbon/Carbon.h>

#include <cstddef>
#include <functional>
#include <vector>

class MMDataModel;
class MMMainEntryController;
class MMMainViewController;
class PPDXControl;

// The windows' control signature.
inline constexpr OSType kMMWindowSignature = 'MMui';
// The close message of a sheet, posted to its parent window; the sheet travels in kMMSheetParam
// as a pointer (typeVoidPtr).
inline constexpr UInt32 kMMCloseEventClass = 'JRmm';
inline constexpr UInt32 kMMCloseEventKind = 1;
inline constexpr EventParamName kMMSheetParam = 'mmOb';
// The ids of the popups of a range's controls: control i has kMMFirstPopup + i. The cover
// sheet shows two covers: the first hundred controls of each side keep kMMFirstPopup + i (front)
// and kMMFirstBackPopup + i (back); from the hundred-and-first on the sides take turns from
// kMMMoreCoverPopups (front kMMMoreCoverPopups + 2 (i - 100), back one more), so no two popups
// of the sheet share an id, however many controls covers carry.
inline constexpr SInt32 kMMFirstPopup = 400;
inline constexpr SInt32 kMMFirstBackPopup = 500;
inline constexpr SInt32 kMMMoreCoverPopups = 600;
// Whose popups: a page range's or a blank's, or one side of the cover sheet.
enum class MMPopupSide
{
    kRange,
    kFrontCover,
    kBackCover,
};
// The id of the popup of control index on that side.
SInt32 MMPopupID(MMPopupSide side, int index);
// The sheets' commands.
inline constexpr UInt32 kMMSaveCommand = 'save';
inline constexpr UInt32 kMMCloseCommand = 'clos';
inline constexpr UInt32 kMMApplyCommand = 'mod ';

class MMViewController
{
public:
    // The parts of the page-range and blank sheets: the popups' pane, the page field and the most
    // bytes of UTF-8 it takes (std::string::npos: no limit of its own), the buttons.
    struct RangeSheetParts
    {
        SInt32 popups;
        SInt32 pageField;
        size_t pageFieldLimit;
        SInt32 ok;
        SInt32 cancel;
        SInt32 apply;
    };

    MMViewController();
    MMViewController(MMDataModel* range, MMMainEntryController* controller);
    // Disposes of the window with its popups and their handler; the entry controller hears that
    // the range's constraint set is gone.
    virtual ~MMViewController();
    MMViewController(const MMViewController&) = delete;
    MMViewController& operator=(const MMViewController&) = delete;

    virtual void setDataModel(MMDataModel* range) { mRange = range; }
    virtual MMDataModel* getDataModel() { return mRange; }
    virtual void SetEntryController(MMMainEntryController* controller) { mController = controller; }
    virtual MMMainEntryController* GetEntryController() { return mController; }
    virtual void setParent(MMMainViewController* parent) { mParent = parent; }
    // Builds and shows the window; noErr when it is on screen.
    virtual OSStatus OpenUI() { return noErr; }

    // A popup of this view was chosen from: its value goes into the range (the "Document Default"
    // item as -1). noErr, or eventNotHandledErr for a control that is not one of its popups.
    virtual OSStatus ProcessMenuHit(EventRef event, ControlRef popup);
    // The popups of the view's range into the pane; the height the pane must grow by (0 without a
    // range).
    virtual int populateControlsPane(ControlRef pane);
    // One popup per control of range into the pane, kept in popups at the control's index (null
    // where none could be made), with the ids of side; they show range's stored values. Answers
    // the height the pane must grow by: 50 a control beyond the first up to five, 150 from five on.
    virtual int populateControlsPaneWithModel(ControlRef pane, MMDataModel* range, std::vector<ControlRef>& popups,
                                              MMPopupSide side = MMPopupSide::kRange);
    // The popups at the indices show range's values again (the constraint path).
    virtual void UpdateTheseControls(MMDataModel* range, std::vector<int> indices);
    // The view's popups of range, none for another range.
    virtual std::vector<ControlRef> GetControlArrayForModel(MMDataModel* range);
    // A popup for a popup or boolean control of range at rect in the pane, with a last item
    // "Document Default" (none for *QvMMCover unless range holds that value for it) whose position
    // range keeps for the control at index; null for other controls or when the menu can't be
    // made.
    virtual ControlRef createMenu(PPDXControl* control, const Rect& rect, ControlRef pane, MMDataModel* range,
                                  int index);
    // Each popup shows range's value at its index: -1 its last item, -2 (none) as it is.
    virtual void updateMenuSettings(MMDataModel* range, const std::vector<ControlRef>& popups);
    // The event target of the view's window, null without one.
    virtual EventTargetRef GetMainWindowTarget();
    virtual void setPopupOffset(int offset) { mPopupOffset = offset; }
    virtual int getPopupOffset() { return mPopupOffset; }
    // The sheet is done: with restore, the range's values go back to those it had at opening (or
    // at the last apply); then the parent window gets the close message naming this sheet.
    virtual void sendParentCloseEvent(bool restore);

    WindowRef Window() const { return mWindow; }

    // Popup choices of the view's window.
    static OSStatus ViewEventHandler(EventHandlerCallRef call, EventRef event, void* userData);
    // The key filter of page-number fields: digits, ".", ",", "-" and backspace pass.
    static ControlKeyFilterResult NumericKeyFilterProcPtr(ControlRef control, SInt16* keyCode, SInt16* charCode,
                                                          EventModifiers* modifiers);

protected:
    // Makes the window (hidden) from the bundle's NIB.
    OSStatus CreateWindow(CFBundleRef bundle, CFStringRef nibName, CFStringRef windowName);
    // Shows the window as a sheet on the parent's window.
    OSStatus ShowAsSheet();
    // The window's control 'MMui' id, null when missing.
    ControlRef FindControl(SInt32 id) const;
    // The control's title from the table "MMLocalizable"; nothing when either is missing.
    void SetLocalizedTitle(ControlRef control, CFStringRef key);
    // The window's content, or a control, grows by height (it may be negative); a control moves
    // down by it.
    void GrowWindow(int height);
    static void GrowControl(ControlRef control, int height);
    static void MoveControlDown(ControlRef control, int height);
    // Each value of range becomes its restore value; and back.
    static void TakeRestoreValues(MMDataModel* range);
    static void PutBackRestoreValues(MMDataModel* range);
    // Each popup's choice into range at its index: the "Document Default" item -1, else the item.
    static void StorePopups(MMDataModel* range, const std::vector<ControlRef>& popups);
    // What the page-range and blank sheets do as they open, their range made: the range's values
    // kept for Cancel, the window from the NIB, the popups into their pane, which grows by height
    // (at least 0 with noShrink) as the buttons move down by it, OK and Cancel titled, the handler
    // of the sheet's commands installed, and the page field's key filter; an existing range's
    // sheet has Apply.
    OSStatus OpenRangeSheet(CFStringRef nibName, CFStringRef windowName, const RangeSheetParts& parts, bool isNew,
                            bool noShrink, EventHandlerProcPtr handler, EventHandlerRef& installed, int& height);
    // The keys and commands of the page-range and blank sheets: Cancel closes putting the range's
    // values back, OK stores and closes, Apply stores and keeps what it stored for a later Cancel;
    // the page field takes no key past its limit, and a paste into it must pass its key filter and
    // fit (else a beep, and nothing is pasted). store answers noErr when it stored.
    OSStatus HandleRangeSheetEvent(EventRef event, const RangeSheetParts& parts, const std::function<OSStatus()>& store);
    // A character typed into the field fieldID, while it has the focus, that would take its text
    // past maxBytes of UTF-8: a beep, and the key is taken (noErr); eventNotHandledErr otherwise,
    // so the field goes on with it. Nothing typed is cut later.
    OSStatus RefuseKeyPastLimit(EventRef event, SInt32 fieldID, size_t maxBytes);
    // A paste into the page-number field fieldID whose text the key filter would refuse, or that
    // would take the field past maxBytes of UTF-8: a beep, and the paste is taken (noErr);
    // eventNotHandledErr otherwise.
    OSStatus RefuseFilteredPaste(SInt32 fieldID, size_t maxBytes);
    // The window's control fieldID when it has the keyboard focus, else null.
    ControlRef FocusedField(SInt32 fieldID) const;
    // The field's text with its selection replaced by text has at most maxBytes bytes of UTF-8.
    static bool FitsField(ControlRef field, CFStringRef text, size_t maxBytes);
    // The text of an edit field, +1 (an empty text when it has none); and a new one (null: none).
    static CFStringRef CopyFieldText(ControlRef field);
    static void SetFieldText(ControlRef field, CFStringRef text);
    // A range the sheet made and did not store: its constraint set ends and it is deleted.
    void DeleteUnstored(MMDataModel* range);

    MMMainEntryController* mController;
    MMMainViewController* mParent;
    EventHandlerRef mPopupHandler;
    MMDataModel* mRange;
    WindowRef mWindow;
    int mPopupOffset;
    std::vector<ControlRef> mPopups;
};
