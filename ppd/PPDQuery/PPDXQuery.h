// The model's C-linkage query functions: plain-pointer access to elements, controls, containers,
// shortcuts and parse errors for code outside the model's classes. Each one answers a fixed
// neutral result (null, false, 0, or true for the emptiness tests and IsOrphan) when its first
// argument is null, and otherwise forwards to the member of the same meaning.
#pragma once

#include "PPDObjects/PPDXControl.h"

#include <CoreFoundation/CoreFoundation.h>

class PPDXBooleanControl;
class PPDXControls;
class PPDXErrorObj;
class PPDXErrors;
class PPDXGroup;
class PPDXGroups;
class PPDXPopupControl;
class PPDXProperties;
class PPDXProperty;
class PPDXRangeControl;
class PPDXRollDown;
class PPDXScrollPane;
class PPDXShortcuts;
class PPDXJobNote;

// What FirstItem and NextItem tell of a popup item; both parts are borrowed from the item.
struct PopupItemInfo
{
    const char* keyword;    // the option keyword, or null
    CFStringRef displayName; // not retained for the caller, or null
};

extern "C" {

// Elements.
const char* Keyword(PPDXElement* element);
const char* UserName(PPDXElement* element);
bool IsVisible(PPDXElement* element);
bool IsOrphan(PPDXElement* element);
PPDXElement* GetParent(PPDXElement* element);
bool EqualsElement(PPDXElement* element, PPDXElement* other);
bool EqualsKeyWord(PPDXElement* element, const char* keyword);

// Controls of any kind.
SInt32 GetControlFlagCount(PPDXControl* control);
const char* GetFirstControlFlag(PPDXControl* control);
const char* GetNextControlFlag(PPDXControl* control);
bool IsCommandControl(PPDXControl* control);
bool IsSpoolerControl(PPDXControl* control);
bool IsSetupControl(PPDXControl* control);
bool IsMacKJNControl(PPDXControl* control);
bool IsMacVantelControl(PPDXControl* control);
SInt32 GetPostScript(PPDXControl* control, unsigned char* buffer);
void ResetControlToDefault(PPDXControl* control);
// The keyword test alone; the control is only tested for null.
bool IsValidControlKeyword(PPDXControl* control, const char* keyword);

// Boolean controls.
bool IsTrue(PPDXBooleanControl* control);
void SetValue(PPDXBooleanControl* control, const bool& value);
SInt32 BooleanPostScript(PPDXBooleanControl* control, unsigned char* buffer);
const char* TrueDisplayText(PPDXBooleanControl* control);
const char* FalseDisplayText(PPDXBooleanControl* control);
bool DefaultState(PPDXBooleanControl* control);

// Popup controls.
bool CanSelectMultipleItems(PPDXPopupControl* popup);
const char* GetDefaultKeyword(PPDXPopupControl* popup);
const char* GetKeywordLocalName(PPDXPopupControl* popup, const char* keyword);
SInt32 GetKeywordPSData(PPDXPopupControl* popup, const char* keyword, unsigned char* buffer);
bool IsKeywordSelected(PPDXPopupControl* popup, const char* keyword);
bool SetKeywordSelect(PPDXPopupControl* popup, const char* keyword, const bool& select);
SInt32 PopupItemCount(PPDXPopupControl* popup);
// Both clear the record first (also for a null popup); true when there is an item, even one
// with neither keyword nor display name.
bool FirstItem(PPDXPopupControl* popup, PopupItemInfo* info);
bool NextItem(PPDXPopupControl* popup, PopupItemInfo* info);
SInt32 PopupPostScript(PPDXPopupControl* popup, unsigned char* buffer);
SInt32 GetPopupValue(PPDXPopupControl* popup);
void SetPopupValue(PPDXPopupControl* popup, SInt32 value);
SInt32 GetPopupDefaultValue(PPDXPopupControl* popup);

// Range controls.
SInt32 GetRangeValue(PPDXRangeControl* range);
void SetRangeValue(PPDXRangeControl* range, const SInt32& value);
SInt32 GetRangeMinimum(PPDXRangeControl* range);
SInt32 GetRangeMaximum(PPDXRangeControl* range);
SInt32 GetRangeIncrement(PPDXRangeControl* range);
SInt32 GetRangeDefaultVal(PPDXRangeControl* range);
SInt32 RangePostScript(PPDXRangeControl* range, unsigned char* buffer);

// Control containers.
SInt32 GetControlCount(PPDXControls* controls);
SInt32 GetPopupCount(PPDXControls* controls);
SInt32 GetBooleanCount(PPDXControls* controls);
SInt32 GetRangeCount(PPDXControls* controls);
SInt32 GetJobnoteCount(PPDXControls* controls);
PPDXControl* Find(PPDXControls* controls, const char* keyword, CNTL_TYPE& kind, const bool& exact);
PPDXControl* GetFirst(PPDXControls* controls, CNTL_TYPE& kind);
PPDXControl* GetNext(PPDXControls* controls, CNTL_TYPE& kind);
PPDXPopupControl* GetFirstPopupControl(PPDXControls* controls);
PPDXPopupControl* GetNextPopupControl(PPDXControls* controls);
PPDXBooleanControl* GetFirstBooleanControl(PPDXControls* controls);
PPDXBooleanControl* GetNextBooleanControl(PPDXControls* controls);
PPDXRangeControl* GetFirstRangeControl(PPDXControls* controls);
PPDXRangeControl* GetNextRangeControl(PPDXControls* controls);
PPDXJobNote* GetFirstJobNote(PPDXControls* controls);
PPDXJobNote* GetNextJobNote(PPDXControls* controls);
PPDXPopupControl* GetFindPopup(PPDXControls* controls, const char* keyword, const bool& exact);
PPDXBooleanControl* GetFindBoolean(PPDXControls* controls, const char* keyword, const bool& exact);
PPDXRangeControl* GetFindRangeControl(PPDXControls* controls, const char* keyword, const bool& exact);
PPDXJobNote* GetFindJobNote(PPDXControls* controls, const char* keyword, const bool& exact);
bool GetEmpty(PPDXControls* controls);
bool GetNoPopups(PPDXControls* controls);
bool GetNoBooleanControls(PPDXControls* controls);
bool GetNoRangeControls(PPDXControls* controls);
bool GetNoJobNotes(PPDXControls* controls);

// Groups, roll-downs and scroll panes.
PPDXGroup* FirstGroup(PPDXGroups* groups);
PPDXGroup* NextGroup(PPDXGroups* groups);
PPDXGroup* FindGroup(PPDXGroups* groups, const char* keyword, const bool& exact);
bool IsGrouPointerListEmpty(PPDXGroups* groups);
SInt32 GroupCount(PPDXGroups* groups);
PPDXControls* GetRollDownControlList(PPDXRollDown* rollDown);
bool IsRollDown(PPDXGroup* group);
PPDXGroups* GetScrollPaneRollDowns(PPDXScrollPane* scrollPane);
bool IsScrollPane(PPDXGroup* group);

// Property pages.
PPDXProperty* FirstProperty(PPDXProperties* pages);
PPDXProperty* NextProperty(PPDXProperties* pages);
PPDXProperty* FindProperty(PPDXProperties* pages, const char* keyword, const bool& exact);
bool IsPropertyListEmpty(PPDXProperties* pages);
SInt32 PropertyCount(PPDXProperties* pages);
bool ShowPropInPrintProp(PPDXProperty* page);
bool ShowPropInApp(PPDXProperty* page);
PPDXScrollPane* GetPropertyScrollDown(PPDXProperty* page);
// Nothing happens for a null page or a null scroll pane.
void SetPropertyScrollDown(PPDXProperty* page, PPDXScrollPane* scrollPane);
bool IsPropertyPage(PPDXElement* element);

// Shortcuts.
bool IsShortcutsListEmpty(PPDXShortcuts* shortcuts);
SInt32 GetShortcutCount(PPDXShortcuts* shortcuts);
PPDXPopupControl* GetPageSizeShortcut(PPDXShortcuts* shortcuts);
PPDXPopupControl* GetInputSlotShortcut(PPDXShortcuts* shortcuts);
PPDXPopupControl* GetDuplexShortcut(PPDXShortcuts* shortcuts);
PPDXPopupControl* GetOrientationShortcut(PPDXShortcuts* shortcuts);
PPDXPopupControl* GetTinctorShortcut(PPDXShortcuts* shortcuts);
PPDXPopupControl* GetMediaSourceShortcut(PPDXShortcuts* shortcuts);
PPDXPopupControl* FindShortcut(PPDXShortcuts* shortcuts, const char* keyword, const bool& exact);
PPDXPopupControl* FirstShortcut(PPDXShortcuts* shortcuts);
PPDXPopupControl* NextShortcut(PPDXShortcuts* shortcuts);

// Parse errors.
PPDXErrorObj* FirstError(PPDXErrors* errors);
PPDXErrorObj* NextError(PPDXErrors* errors);
bool ErrorListIsEmpty(PPDXErrors* errors);
SInt32 ErrorCount(PPDXErrors* errors);
const char* GetErrorKeyword(PPDXErrorObj* error);
const char* GetErrorDescription(PPDXErrorObj* error);
bool IsErrorFatal(PPDXErrorObj* error);

} // extern "C"
