// Controls of the headless toolbox: the embedding hierarchy, ids, values, visibility, enabling,
// bounds, titles, control data by tag, references, commands, keyboard focus, and the creation
// calls of every kind the panels use.
//
// Contract (docs/toolbox.md has the tables):
// - Bounds are relative to the owner window's content. MoveControl moves a control and every
//   control embedded in it by the same offset; SizeControl and SetControlBounds change the one
//   control only.
// - Embedding: EmbedControl appends the control (with its embedded controls) to the container's
//   sub-controls, also across windows: the control then belongs to the container's window and
//   survives the disposal of the window it came from. Containers: the root control, user panes,
//   group boxes, radio groups, placards, custom controls and data browsers; other kinds answer
//   errControlIsNotEmbedder. GetControlByID searches depth first in embedding order (the root's
//   first sub-control and everything inside it before the second).
// - Values: SetControl32BitValue pins to [minimum, maximum]; setting the minimum above the
//   maximum raises the maximum to it (and the other way round), then the value is pinned again.
//   The 16-bit calls pin to the SInt16 range as well. A radio group's maximum is the number of
//   sub-controls embedded in it; its value is the 1-based button that is on (0: none), and
//   setting it turns that button on and the others off.
// - Visibility: IsControlVisible is the control's own flag and that of every embedder.
//   Enabling: IsControlEnabled is the control's own enabled flag and its embedders'; a control
//   that is disabled or hilited 255 (also through an embedder) refuses user actions; a
//   deactivated one gets the click event but is not tracked and takes no focus.
//   GetControlHilite answers 255 for an inactive control, 254 for a disabled one, else the
//   hilited part.
// - Titles and texts are CFStrings; a static text's text and an edit field's text are control data
//   ('cfst'); the title of a static text is its text. Password fields answer their text masked
//   (one bullet per character) for 'cfst' and 'text', and in clear for 'spwd' and 'pwcf'.
// - Keyboard focus: SetKeyboardFocus sends kEventControlSetFocusPart to the control losing the
//   focus (part kControlFocusNoPart) and then to the control gaining it (its focus part:
//   kControlEditTextPart for edit fields, kControlDataBrowserPart for data browsers), selects the
//   whole text of an edit field, and always moves the focus whatever the handlers answer. Only
//   visible, enabled edit fields and data browsers take the focus.
// - Drawing is recorded per window port (ApplicationServices/QuickDraw.h), not rasterised:
//   Draw1Control records the control and the controls inside it, calling user-pane draw
//   procedures, custom control definitions and data-browser callbacks.
#pragma once

#include <HIToolbox/HIToolboxBase.h>
#include <HIToolbox/CarbonEvents.h>
#include <CoreServices/Collections.h>

struct ControlKind
{
    OSType signature;
    OSType kind;
};

enum : OSType {
    kControlKindSignatureApple = 'appl',
    kControlKindRoot = 'root',
    kControlKindUserPane = 'upan',
    kControlKindPushButton = 'push',
    kControlKindCheckBox = 'cbox',
    kControlKindRadioButton = 'rdio',
    kControlKindRadioGroup = 'rgrp',
    kControlKindPopupButton = 'popb',
    kControlKindStaticText = 'stxt',
    kControlKindEditText = 'etxt',
    kControlKindEditUnicodeText = 'eutx',
    kControlKindLittleArrows = 'larr',
    kControlKindGroupBox = 'grpb',
    kControlKindPlacard = 'plac',
    kControlKindSeparator = 'sepa',
    kControlKindChasingArrows = 'carr',
    kControlKindDataBrowser = 'datb',
    kControlKindCustom = 'cust',
};

// Part codes.
enum : ControlPartCode {
    kControlNoPart = 0,
    kControlLabelPart = 1,
    kControlMenuPart = 2,
    kControlEditTextPart = 5,
    kControlButtonPart = 10,
    kControlCheckBoxPart = 11,
    kControlRadioButtonPart = 11,
    kControlUpButtonPart = 20,
    kControlDownButtonPart = 21,
    kControlDataBrowserPart = 24,
    kControlRadioGroupPart = 27,
    kControlDisabledPart = 254,
    kControlInactivePart = 255,
};

// Focus parts given to SetKeyboardFocus.
enum : ControlPartCode {
    kControlFocusNoPart = 0,
    kControlFocusNextPart = -1,
    kControlFocusPrevPart = -2,
};

// Procedure ids of NewControl.
enum : SInt16 {
    kControlPushButtonProc = 368,
    kControlCheckBoxProc = 369,
    kControlRadioButtonProc = 370,
    kControlCheckBoxAutoToggleProc = 371,
    kControlRadioButtonAutoToggleProc = 372,
    kControlUserPaneProc = 256,
    kControlEditTextProc = 272,
    kControlEditTextPasswordProc = 274,
    kControlStaticTextProc = 288,
    kControlPopupButtonProc = 400,
    kControlLittleArrowsProc = 96,
    kControlChasingArrowsProc = 112,
    kControlSeparatorLineProc = 144,
    kControlGroupBoxTextTitleProc = 160,
    kControlPlacardProc = 224,
    kControlRadioGroupProc = 416,
    kControlEditUnicodeTextProc = 912,
    kControlEditUnicodeTextPasswordProc = 914,
};

// User-pane features.
enum : UInt32 {
    kControlSupportsEmbedding = 1 << 1,
    kControlSupportsFocus = 1 << 2,
    kControlGetsFocusOnClick = 1 << 8,
};

// Control data tags.
enum : OSType {
    kControlFontStyleTag = 'font',
    kControlKeyFilterTag = 'fltr',
    kControlEditTextTextTag = 'text',
    kControlEditTextCFStringTag = 'cfst',
    kControlEditTextSelectionTag = 'sele',
    kControlEditTextKeyFilterTag = 'fltr',
    kControlEditTextPasswordTag = 'spwd',
    kControlEditTextPasswordCFStringTag = 'pwcf',
    kControlEditTextLockedTag = 'lock',
    kControlEditTextStyleTag = 'font',
    kControlStaticTextTextTag = 'text',
    kControlStaticTextCFStringTag = 'cfst',
    kControlStaticTextStyleTag = 'font',
    kControlUserPaneDrawProcTag = 'draw',
    kControlPopupButtonMenuHandleTag = 'mhan',
    kControlPopupButtonMenuRefTag = 'mhan',
    kControlPopupButtonOwnedMenuRefTag = 'omrf',
    kControlPopupButtonMenuIDTag = 'mnid',
    kControlLittleArrowsIncrementValueTag = 'incr',
    kControlPushButtonDefaultTag = 'dflt',
    kControlPushButtonCancelTag = 'cncl',
};

enum : SInt16 {
    kControlEntireControl = 0,
};

// ControlFontStyleRec flags and font values.
enum : SInt16 {
    kControlUseFontMask = 0x0001,
    kControlUseFaceMask = 0x0002,
    kControlUseSizeMask = 0x0004,
    kControlUseForeColorMask = 0x0008,
    kControlUseBackColorMask = 0x0010,
    kControlUseModeMask = 0x0020,
    kControlUseJustMask = 0x0040,
    kControlUseAllMask = 0x00FF,
    kControlUseThemeFontIDMask = 0x0080,
};
enum : SInt16 {
    kControlFontBigSystemFont = -1,
    kControlFontSmallSystemFont = -2,
    kControlFontSmallBoldSystemFont = -3,
    kControlFontViewSystemFont = -4,
    kControlFontMiniSystemFont = -5,
};
enum : SInt16 {
    teFlushDefault = 0,
    teCenter = 1,
    teFlushRight = -1,
    teFlushLeft = -2,
};

// 24 bytes, as the toolbox's font style record is.
struct ControlFontStyleRec
{
    SInt16 flags;
    SInt16 font;
    SInt16 size;
    SInt16 style;
    SInt16 mode;
    SInt16 just;
    RGBColor foreColor;
    RGBColor backColor;
};

struct ControlEditTextSelectionRec
{
    SInt16 selStart;
    SInt16 selEnd;
};

typedef SInt16 ControlKeyFilterResult;
enum : ControlKeyFilterResult {
    kControlKeyFilterBlockKey = 0,
    kControlKeyFilterPassKey = 1,
};

typedef void (*ControlActionProcPtr)(ControlRef theControl, ControlPartCode partCode);
typedef ControlActionProcPtr ControlActionUPP;
typedef ControlKeyFilterResult (*ControlKeyFilterProcPtr)(ControlRef theControl, SInt16* keyCode, SInt16* charCode,
                                                         EventModifiers* modifiers);
typedef ControlKeyFilterProcPtr ControlKeyFilterUPP;
typedef void (*ControlUserPaneDrawProcPtr)(ControlRef control, ControlPartCode part);
typedef ControlUserPaneDrawProcPtr ControlUserPaneDrawUPP;

// Custom control definitions: the procedure gets the messages below; a point parameter is packed
// as (v << 16) | (h & 0xFFFF).
typedef SInt16 ControlDefProcMessage;
enum : ControlDefProcMessage {
    drawCntl = 0,
    testCntl = 1,
    calcCRgns = 2,
    initCntl = 3,
    dispCntl = 4,
    autoTrack = 8,
    calcCntlRgn = 10,
    calcThumbRgn = 11,
};
typedef SInt32 (*ControlDefProcPtr)(SInt16 varCode, ControlRef theControl, ControlDefProcMessage message,
                                    intptr_t param);
typedef ControlDefProcPtr ControlDefUPP;
typedef UInt32 ControlDefType;
enum : ControlDefType {
    kControlDefProcPtr = 0,
    kControlDefObjectClass = 1,
};
struct ControlDefSpec
{
    ControlDefType defType;
    union
    {
        ControlDefUPP defProc;
        void* classRef;
    } u;
};

// The action procedure that means "the control's own" in TrackControl and HandleControlClick.
#define kControlUseOwnActionProc (reinterpret_cast<ControlActionUPP>(-1))

extern "C" {

inline ControlActionUPP NewControlActionUPP(ControlActionProcPtr p) { return p; }
inline void DisposeControlActionUPP(ControlActionUPP) {}
inline ControlKeyFilterUPP NewControlKeyFilterUPP(ControlKeyFilterProcPtr p) { return p; }
inline void DisposeControlKeyFilterUPP(ControlKeyFilterUPP) {}
inline ControlUserPaneDrawUPP NewControlUserPaneDrawUPP(ControlUserPaneDrawProcPtr p) { return p; }
inline void DisposeControlUserPaneDrawUPP(ControlUserPaneDrawUPP) {}
inline ControlDefUPP NewControlDefUPP(ControlDefProcPtr p) { return p; }
inline void DisposeControlDefUPP(ControlDefUPP) {}

// Creation. Every new control is embedded at the end of the window's root control, visible
// unless said otherwise, enabled, value 0, minimum 0, maximum 0 (check boxes and radio buttons:
// maximum 1; popups: the number of items of their menu).
OSStatus CreateRootControl(WindowRef inWindow, ControlRef* outControl);
OSStatus GetRootControl(WindowRef inWindow, ControlRef* outControl);
OSStatus CreateUserPaneControl(WindowRef window, const Rect* boundsRect, UInt32 features, ControlRef* outControl);
OSStatus CreatePushButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title, ControlRef* outControl);
OSStatus CreateCheckBoxControl(WindowRef window, const Rect* boundsRect, CFStringRef title, SInt32 initialValue,
                               Boolean autoToggle, ControlRef* outControl);
OSStatus CreateRadioButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title, SInt32 initialValue,
                                  Boolean autoToggle, ControlRef* outControl);
OSStatus CreateRadioGroupControl(WindowRef window, const Rect* boundsRect, ControlRef* outControl);
// The popup shows the menu inserted with that id (Menus.h InsertMenu), or none.
OSStatus CreatePopupButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title, MenuID menuID,
                                  Boolean variableWidth, SInt16 titleWidth, SInt16 titleJustification,
                                  Style titleStyle, ControlRef* outControl);
OSStatus CreateStaticTextControl(WindowRef window, const Rect* boundsRect, CFStringRef text,
                                 const ControlFontStyleRec* style, ControlRef* outControl);
OSStatus CreateEditTextControl(WindowRef window, const Rect* boundsRect, CFStringRef text, Boolean isPassword,
                               Boolean useInlineInputMethod, const ControlFontStyleRec* style,
                               ControlRef* outControl);
OSStatus CreateEditUnicodeTextControl(WindowRef window, const Rect* boundsRect, CFStringRef text, Boolean isPassword,
                                      const ControlFontStyleRec* style, ControlRef* outControl);
OSStatus CreateLittleArrowsControl(WindowRef window, const Rect* boundsRect, SInt32 value, SInt32 minimum,
                                   SInt32 maximum, SInt32 increment, ControlRef* outControl);
OSStatus CreateGroupBoxControl(WindowRef window, const Rect* boundsRect, CFStringRef title, Boolean primary,
                               ControlRef* outControl);
OSStatus CreatePlacardControl(WindowRef window, const Rect* boundsRect, ControlRef* outControl);
OSStatus CreateSeparatorControl(WindowRef window, const Rect* boundsRect, ControlRef* outControl);
OSStatus CreateChasingArrowsControl(WindowRef window, const Rect* boundsRect, ControlRef* outControl);
// The definition gets initCntl at creation and dispCntl at disposal; initData is not used.
OSStatus CreateCustomControl(WindowRef owningWindow, const Rect* contBounds, const ControlDefSpec* def,
                             Collection initData, ControlRef* outControl);
// The classic form; procID is one of the ids above (unknown ids give NULL).
ControlRef NewControl(WindowRef owningWindow, const Rect* boundsRect, ConstStr255Param controlTitle,
                      Boolean initiallyVisible, SInt16 initialValue, SInt16 minimumValue, SInt16 maximumValue,
                      SInt16 procID, SRefCon controlReference);

void DisposeControl(ControlRef theControl);
Boolean IsValidControlHandle(ControlRef theControl);
WindowRef GetControlOwner(ControlRef control);
OSStatus GetControlKind(ControlRef inControl, ControlKind* outControlKind);

// Embedding.
OSStatus EmbedControl(ControlRef inControl, ControlRef inContainer);
OSStatus GetSuperControl(ControlRef inControl, ControlRef* outParent);
OSStatus CountSubControls(ControlRef inControl, UInt32* outNumChildren);
// index from 1.
OSStatus GetIndexedSubControl(ControlRef inControl, UInt32 inIndex, ControlRef* outSubControl);

// Ids.
OSStatus SetControlID(ControlRef inControl, const ControlID* inID);
OSStatus GetControlID(ControlRef inControl, ControlID* outID);
OSStatus GetControlByID(WindowRef inWindow, const ControlID* inID, ControlRef* outControl);

// Values.
SInt16 GetControlValue(ControlRef theControl);
void SetControlValue(ControlRef theControl, SInt16 newValue);
SInt16 GetControlMinimum(ControlRef theControl);
void SetControlMinimum(ControlRef theControl, SInt16 newMinimum);
SInt16 GetControlMaximum(ControlRef theControl);
void SetControlMaximum(ControlRef theControl, SInt16 newMaximum);
SInt32 GetControl32BitValue(ControlRef theControl);
void SetControl32BitValue(ControlRef theControl, SInt32 newValue);
SInt32 GetControl32BitMinimum(ControlRef theControl);
void SetControl32BitMinimum(ControlRef theControl, SInt32 newMinimum);
SInt32 GetControl32BitMaximum(ControlRef theControl);
void SetControl32BitMaximum(ControlRef theControl, SInt32 newMaximum);

// Visibility, enabling, hiliting.
void ShowControl(ControlRef theControl);
void HideControl(ControlRef theControl);
OSStatus SetControlVisibility(ControlRef inControl, Boolean inIsVisible, Boolean inDoDraw);
Boolean IsControlVisible(ControlRef inControl);
OSStatus EnableControl(ControlRef inControl);
OSStatus DisableControl(ControlRef inControl);
Boolean IsControlEnabled(ControlRef inControl);
OSStatus ActivateControl(ControlRef inControl);
OSStatus DeactivateControl(ControlRef inControl);
Boolean IsControlActive(ControlRef inControl);
void HiliteControl(ControlRef theControl, ControlPartCode hiliteState);
UInt16 GetControlHilite(ControlRef theControl);

// Geometry.
Rect* GetControlBounds(ControlRef control, Rect* bounds);
void SetControlBounds(ControlRef control, const Rect* bounds);
void MoveControl(ControlRef theControl, SInt16 h, SInt16 v);
void SizeControl(ControlRef theControl, SInt16 w, SInt16 h);
// The size the control's content asks for (docs/toolbox.md: GetBestControlRect), placed at its
// top-left corner; outBaseLineOffset gets the text's baseline below the bottom (negative).
OSStatus GetBestControlRect(ControlRef inControl, Rect* outRect, SInt16* outBaseLineOffset);

// Titles.
OSStatus SetControlTitleWithCFString(ControlRef inControl, CFStringRef inString);
// +1.
OSStatus CopyControlTitleAsCFString(ControlRef inControl, CFStringRef* outString);
// Pascal strings in the application text encoding.
void SetControlTitle(ControlRef theControl, ConstStr255Param title);
void GetControlTitle(ControlRef theControl, Str255 title);

// Control data. Tags a kind does not know answer errDataNotSupported; a size that does not fit
// the tag's record answers errDataSizeMismatch. 'cfst' and 'pwcf' hand out a +1 CFString; 'text'
// and 'spwd' copy at most inBufferSize bytes and report the whole size.
OSStatus SetControlData(ControlRef inControl, ControlPartCode inPart, OSType inTagName, Size inSize,
                        const void* inData);
OSStatus GetControlData(ControlRef inControl, ControlPartCode inPart, OSType inTagName, Size inBufferSize,
                        void* inBuffer, Size* outActualSize);
OSStatus GetControlDataSize(ControlRef inControl, ControlPartCode inPart, OSType inTagName, Size* outMaxSize);
OSStatus SetControlFontStyle(ControlRef inControl, const ControlFontStyleRec* inStyle);
void SetControlDataHandle(ControlRef control, Handle dataHandle);
Handle GetControlDataHandle(ControlRef control);

// References, commands, actions.
void SetControlReference(ControlRef theControl, SRefCon data);
SRefCon GetControlReference(ControlRef theControl);
OSStatus SetControlCommandID(ControlRef inControl, UInt32 inCommandID);
OSStatus GetControlCommandID(ControlRef inControl, UInt32* outCommandID);
void SetControlAction(ControlRef theControl, ControlActionUPP actionProc);
ControlActionUPP GetControlAction(ControlRef theControl);

// Popup menus.
void SetControlPopupMenuHandle(ControlRef control, MenuRef popupMenu);
MenuRef GetControlPopupMenuHandle(ControlRef control);
void SetControlPopupMenuRef(ControlRef control, MenuRef popupMenu);
MenuRef GetControlPopupMenuRef(ControlRef control);

// Keyboard focus.
OSStatus SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlPartCode inPart);
OSStatus GetKeyboardFocus(WindowRef inWindow, ControlRef* outControl);
OSStatus ClearKeyboardFocus(WindowRef inWindow);
OSStatus AdvanceKeyboardFocus(WindowRef inWindow);
OSStatus ReverseKeyboardFocus(WindowRef inWindow);

// Tracking outside a user action presses and releases at once at startPoint; inside a user
// action (UserActions.h) it follows the action's gesture. Answers the part hit (0: released
// outside).
ControlPartCode TrackControl(ControlRef theControl, Point startPoint, ControlActionUPP actionProc);
ControlPartCode HandleControlClick(ControlRef inControl, Point inWhere, EventModifiers inModifiers,
                                   ControlActionUPP inAction);
// The deepest visible control of the window at a point in window coordinates.
ControlRef FindControlUnderMouse(Point inWhere, WindowRef inWindow, ControlPartCode* outPart);
ControlPartCode TestControl(ControlRef theControl, Point testPoint);

// Drawing (recorded).
void Draw1Control(ControlRef theControl);
void DrawOneControl(ControlRef theControl);
void DrawControls(WindowRef theWindow);
void UpdateControls(WindowRef inWindow, RgnHandle inUpdateRegion);
}
