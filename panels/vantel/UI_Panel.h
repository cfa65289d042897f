// UI_Panel: the image-shift pane: the NIB window's controls embedded in the dialog's user pane,
// kept within the PPD's ranges, converted between units and committed into the data object.
#pragma once

#include <Carbon/Carbon.h>

class VantelData;

// Control ids of the pane (signature 'VnTl').
inline constexpr SInt32 kVnAlignBox = 4201;
inline constexpr SInt32 kVnUnitGroup = 4202;
inline constexpr SInt32 kVnFrontXField = 4203;   // to 4206: front X, front Y, back X, back Y
inline constexpr SInt32 kVnFrontXArrows = 4207;  // to 4210: their little arrows
inline constexpr SInt32 kVnFrontPicture = 4211;
inline constexpr SInt32 kVnBackPicture = 4212;
inline constexpr SInt32 kVnFrontUp = 4213;       // to 4216: front page up, down, left, right
inline constexpr SInt32 kVnBackUp = 4217;        // to 4220: back page up, down, left, right
inline constexpr SInt32 kVnFrontLabel = 4221;
inline constexpr SInt32 kVnBackLabel = 4222;
inline constexpr SInt32 kVnDefaults = 4223;
inline constexpr SInt32 kVnUnitsLabel = 4224;
inline constexpr SInt32 kVnEnableBox = 4225;
inline constexpr SInt32 kVnFrontRangeMin = 4226; // to 4229: front minimum, front maximum, back minimum, back maximum
inline constexpr SInt32 kVnFirstID = kVnAlignBox;
inline constexpr SInt32 kVnLastID = 4229;
inline constexpr OSType kVantelSignature = 'VnTl';

class UI_Panel
{
public:
    // Builds the pane from the NIB window "Vantel" into the user pane; the data stays the caller's.
    UI_Panel(IBNibRef nib, ControlRef userPane, VantelData* data, CFBundleRef bundle);
    // The controls stay in the user pane, cleared of the pane's callbacks.
    ~UI_Panel();
    UI_Panel(const UI_Panel&) = delete;
    UI_Panel& operator=(const UI_Panel&) = delete;

    bool IsBuilt() const { return mBuilt; }

    // Installs the handler (once), remembers the default button and draws the pages.
    void Show();
    // Validates the fields, keeps them in the data and removes the handler.
    void Hide();
    // Takes a new data object (null detaches the pane) and shows it.
    void ResetUI(VantelData* data);
    void ResetUIFromCurrentData();
    void SetInitialValues();
    void SetIconsSEFOrLEF(bool portrait) { mPortrait = portrait; }
    // The fields, unit, alignment and switch into the data.
    void CommitUserChanges();
    // Clamps the four offset fields, each with its stored value; false at the first field that had
    // to change.
    bool ValidateUISettings();
    // The Print button: eventNotHandledErr when every field is valid, else noErr (swallowed).
    OSStatus HandlePrintHit();

    // Directions of MoveOffset; pages are 1 front, 2 back.
    enum Direction { kUp = 1, kDown = 2, kLeft = 3, kRight = 4 };
    // Moves the page's offset by one step (VantelData::StepHundredths) to what the range holds
    // there; false when no further step that way moves it.
    bool MoveOffset(int page, int direction);

private:
    bool BuildUI(IBNibRef nib);
    bool MergeEmbedUI(WindowRef window, ControlRef userPane, Rect& unionRect);
    void CacheOneControl(ControlRef control);
    void LocalizeRadioGroup(ControlRef group);
    ControlRef ControlOf(SInt32 id) const { return mControls[id - kVnFirstID]; }
    ControlRef Field(int index) const { return ControlOf(kVnFrontXField + index); }
    ControlRef Arrows(int index) const { return ControlOf(kVnFrontXArrows + index); }
    // The offset index of a field, or -1.
    int FieldIndex(ControlRef control) const;

    static OSStatus EventHandler(EventHandlerCallRef call, EventRef event, void* userData);
    OSStatus ProcessControlHit(ControlRef control);
    OSStatus ProcessControlClick(EventHandlerCallRef call, EventRef event, ControlRef control);
    OSStatus ProcessControlLoseFocus(EventRef event, ControlRef control);
    static void ArrowActionProcPtr(ControlRef control, ControlPartCode part);
    static void TimerMouseDownAction(EventLoopTimerRef timer, void* userData);
    // Lets the keys of a number through (IsNumberKey); the up- and down-arrow keys move an offset
    // field one step; the other caret keys pass (IsCaretKey); any other key beeps and is refused.
    static ControlKeyFilterResult NumericKeyFilterProcPtr(ControlRef control, SInt16* keyCode, SInt16* charCode,
                                                          EventModifiers* modifiers);
    // Pastes the scrap's number into the focused field when the result lies within its range;
    // otherwise the field keeps its text and the alert says why: not a number, or out of range.
    void DoPaste();
    // The clamp of a field that loses the focus, and its mirror on the aligned partner.
    void LeaveField(int index);

    bool ClampControlWithinLimits(double* stored, ControlRef field, int index);
    // The field shows the offset its text sends (VantelData::SentOffset) at hundredths; a text that
    // reads as that number stays as typed. When the number changes, it is what the field stores
    // and last showed.
    void ShowAsCommitted(ControlRef field, int index);
    void SetTextDoubleValue(double* stored, ControlRef field, double value);
    // The field's value (stored, else its text) converted between the units, unless it is 0.
    void MultiplyTextField(double* stored, ControlRef field, SInt32 fromUnits, SInt32 toUnits);
    void ConvertOffsetDisplays(int fromUnits, int toUnits);
    void DoInitialAlignment();
    void SetOffsetsToDefaults();
    // The caution alert "<panel title>: <problem>" (the panel's text of the key problem, "Value is
    // out of range." or "Value is not a number."), explaining the range of the offset index in the
    // current unit; one at a time in the process.
    void ShowValueErr(CFStringRef problem, int index);
    // The stored value of a field, else the number of its text.
    double FieldValue(int index);

    void DrawTiffImages();
    void ShowOnePageIcon(CFStringRef name, ControlRef picture);
    void ArrangeArrows();

    void EnableFrontPageControls(bool enable);
    void EnableBackPageControls(bool enable);
    void EnableAlignUnitsDefaults(bool enable);
    // The switch's state: every control follows it, the back page the alignment too.
    void EnableForState();
    void RemoveHandlers();
    // Clears the controls' reference, arrow actions and key filters.
    void ClearControlCallbacks();

    VantelData* mData;
    WindowRef mWindow;
    EventHandlerUPP mEventHandlerUPP;
    ControlActionUPP mActionUPP;
    EventHandlerRef mWindowHandler;
    ControlKeyFilterUPP mKeyFilterUPP;
    ControlRef mUserPane;
    ControlRef mControls[kVnLastID - kVnFirstID + 1];
    ControlRef mDefaultButton;
    ControlRef mFocus;
    bool mPortrait;
    bool mBuilt;
    CFBundleRef mBundle;
    OSStatus mStatus;
    // The press-and-hold timer of a page arrow and what it repeats.
    EventLoopTimerRef mTimer;
    int mHoldPage;
    int mHoldDirection;
};
