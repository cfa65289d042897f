/*
 * Gives C callers plain-pointer access to the parsed model. Each function tests its first pointer
 * and either answers a fixed neutral value or forwards to the matching member, and DescribeItem
 * turns popup items into PopupItemInfo records. The neutral answers (0, false, null) overlap real
 * ones, so a caller that must tell a missing object from a real zero has to test the pointer
 * itself.
 */
#include "PPDQuery/PPDXQuery.h"

#include "PPDErrors/PPDXErrors.h"
#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDObjects/PPDXProperties.h"
#include "PPDObjects/PPDXProperty.h"
#include "PPDObjects/PPDXShortcuts.h"

namespace {

// Clears the record, then fills it from the item when there is one.
bool DescribeItem(_PopupItem* item, PopupItemInfo* info)
{
    // The record is cleared before the item is checked, so a false answer never leaves pointers
    // from an earlier item in the caller's record. A null info is allowed.
    if (info) {
        info->keyword = nullptr;
        info->displayName = nullptr;
    }
    // FirstItem and NextItem also pass null here for a null popup, so both cases answer false with
    // a cleared record.
    if (!item) return false;
    if (info) {
        // The keyword is read only when the item holds one; otherwise the field stays null.
        if (item->mKeyword) info->keyword = *item->mKeyword;
        // Copied even when null; unlike the keyword it needs no test.
        info->displayName = item->mDisplayName;
    }
    return true;
}

} // namespace

extern "C" {

const char* Keyword(PPDXElement* element) { return element ? element->Keyword() : nullptr; }
const char* UserName(PPDXElement* element) { return element ? element->UserName() : nullptr; }
bool IsVisible(PPDXElement* element) { return element ? element->IsVisible() : false; }
// A null element answers true here, the reverse of the other tests, so it counts as having no
// parent, matching GetParent's null.
bool IsOrphan(PPDXElement* element) { return element ? element->IsOrphan() : true; }
PPDXElement* GetParent(PPDXElement* element) { return element ? element->GetParent() : nullptr; }
bool EqualsElement(PPDXElement* element, PPDXElement* other)
{
    // Both pointers must be non-null, and two nulls compare as unequal, so EqualsElement(nullptr,
    // nullptr) is false.
    return element && other ? *element == *other : false;
}
// Only the element is tested; the keyword reaches the element's comparison as given.
bool EqualsKeyWord(PPDXElement* element, const char* keyword) { return element ? *element == keyword : false; }

SInt32 GetControlFlagCount(PPDXControl* control) { return control ? control->ControlFlagCount() : 0; }
// GetFirstControlFlag and GetNextControlFlag call the control's own first/next pair. A null
// control ends such a walk at once with null.
const char* GetFirstControlFlag(PPDXControl* control) { return control ? control->FirstControlFlag() : nullptr; }
const char* GetNextControlFlag(PPDXControl* control) { return control ? control->NextControlFlag() : nullptr; }
bool IsCommandControl(PPDXControl* control) { return control ? control->IsCommand() : false; }
bool IsSpoolerControl(PPDXControl* control) { return control ? control->IsSpooler() : false; }
bool IsSetupControl(PPDXControl* control) { return control ? control->IsSetup() : false; }
bool IsMacKJNControl(PPDXControl* control) { return control ? control->IsMacKJN() : false; }
bool IsMacVantelControl(PPDXControl* control) { return control ? control->IsMacVantel() : false; }
// For a null control the buffer is never touched and the answer is 0.
SInt32 GetPostScript(PPDXControl* control, unsigned char* buffer) { return control ? control->PostScript(buffer) : 0; }
void ResetControlToDefault(PPDXControl* control)
{
    if (control) control->ResetToDefaultValue();
}
bool IsValidControlKeyword(PPDXControl* control, const char* keyword)
{
    // The member is static, so any two non-null controls give the same answer for one keyword.
    return control ? PPDXControl::ValidKeyword(keyword) : false;
}

bool IsTrue(PPDXBooleanControl* control) { return control ? control->IsTrue() : false; }
void SetValue(PPDXBooleanControl* control, const bool& value)
{
    if (control) control->SetValue(value);
}
SInt32 BooleanPostScript(PPDXBooleanControl* control, unsigned char* buffer)
{
    return control ? control->PostScript(buffer) : 0;
}
const char* TrueDisplayText(PPDXBooleanControl* control) { return control ? control->TrueDisplayText() : nullptr; }
const char* FalseDisplayText(PPDXBooleanControl* control) { return control ? control->FalseDisplayText() : nullptr; }
bool DefaultState(PPDXBooleanControl* control) { return control ? control->DefaultState() : false; }

bool CanSelectMultipleItems(PPDXPopupControl* popup) { return popup ? popup->CanSelectMultipleItems() : false; }
const char* GetDefaultKeyword(PPDXPopupControl* popup) { return popup ? popup->GetDefaultKeyword() : nullptr; }
const char* GetKeywordLocalName(PPDXPopupControl* popup, const char* keyword)
{
    return popup ? popup->GetKeywordLocalName(keyword) : nullptr;
}
SInt32 GetKeywordPSData(PPDXPopupControl* popup, const char* keyword, unsigned char* buffer)
{
    return popup ? popup->GetKeywordPSData(keyword, buffer) : 0;
}
bool IsKeywordSelected(PPDXPopupControl* popup, const char* keyword)
{
    return popup ? popup->IsKeywordSelected(keyword) : false;
}
bool SetKeywordSelect(PPDXPopupControl* popup, const char* keyword, const bool& select)
{
    // False comes both from a null popup and from the popup's own answer, so the caller can't tell
    // the two apart from the result.
    return popup ? popup->SetKeywordSelect(keyword, select) : false;
}
SInt32 PopupItemCount(PPDXPopupControl* popup) { return popup ? popup->ItemCount() : 0; }
bool FirstItem(PPDXPopupControl* popup, PopupItemInfo* info)
{
    // To walk the items, call FirstItem, then NextItem until it answers false. Each answer
    // rewrites the whole record, so copy out its fields if they are needed after the next call.
    return DescribeItem(popup ? popup->FirstItem() : nullptr, info);
}
bool NextItem(PPDXPopupControl* popup, PopupItemInfo* info)
{
    return DescribeItem(popup ? popup->NextItem() : nullptr, info);
}
SInt32 PopupPostScript(PPDXPopupControl* popup, unsigned char* buffer) { return popup ? popup->PostScript(buffer) : 0; }
// The 0 for a null popup is the same answer a popup holding value 0 would give.
SInt32 GetPopupValue(PPDXPopupControl* popup) { return popup ? popup->GetValue() : 0; }
void SetPopupValue(PPDXPopupControl* popup, SInt32 value)
{
    if (popup) popup->SetValue(value);
}
SInt32 GetPopupDefaultValue(PPDXPopupControl* popup) { return popup ? popup->DefaultValue() : 0; }

// Null ranges answer 0 for value, minimum, maximum, increment and default alike. A loop stepping
// from the minimum by an increment of 0 would never advance, so test the pointer first.
SInt32 GetRangeValue(PPDXRangeControl* range) { return range ? range->GetValue() : 0; }
void SetRangeValue(PPDXRangeControl* range, const SInt32& value)
{
    if (range) range->SetValue(value);
}
SInt32 GetRangeMinimum(PPDXRangeControl* range) { return range ? range->MinVal() : 0; }
SInt32 GetRangeMaximum(PPDXRangeControl* range) { return range ? range->MaxVal() : 0; }
SInt32 GetRangeIncrement(PPDXRangeControl* range) { return range ? range->Increment() : 0; }
SInt32 GetRangeDefaultVal(PPDXRangeControl* range) { return range ? range->DefaultValue() : 0; }
SInt32 RangePostScript(PPDXRangeControl* range, unsigned char* buffer) { return range ? range->PostScript(buffer) : 0; }

SInt32 GetControlCount(PPDXControls* controls) { return controls ? controls->ControlCount() : 0; }
SInt32 GetPopupCount(PPDXControls* controls) { return controls ? controls->PopupCount() : 0; }
SInt32 GetBooleanCount(PPDXControls* controls) { return controls ? controls->BooleanCount() : 0; }
SInt32 GetRangeCount(PPDXControls* controls) { return controls ? controls->RangeCount() : 0; }
SInt32 GetJobnoteCount(PPDXControls* controls) { return controls ? controls->JobNoteCount() : 0; }
// kind is passed straight to the container. For a null container it is not written, so the
// caller's variable keeps its old value.
PPDXControl* Find(PPDXControls* controls, const char* keyword, CNTL_TYPE& kind, const bool& exact)
{
    return controls ? controls->Find(keyword, kind, exact) : nullptr;
}
// As with Find, a null container leaves kind as it was.
PPDXControl* GetFirst(PPDXControls* controls, CNTL_TYPE& kind) { return controls ? controls->First(kind) : nullptr; }
PPDXControl* GetNext(PPDXControls* controls, CNTL_TYPE& kind) { return controls ? controls->Next(kind) : nullptr; }
// Typed walks: the First form, then the matching Next form.
PPDXPopupControl* GetFirstPopupControl(PPDXControls* controls)
{
    return controls ? controls->FirstPopupControl() : nullptr;
}
PPDXPopupControl* GetNextPopupControl(PPDXControls* controls)
{
    return controls ? controls->NextPopupControl() : nullptr;
}
PPDXBooleanControl* GetFirstBooleanControl(PPDXControls* controls)
{
    return controls ? controls->FirstBooleanControl() : nullptr;
}
PPDXBooleanControl* GetNextBooleanControl(PPDXControls* controls)
{
    return controls ? controls->NextBooleanControl() : nullptr;
}
PPDXRangeControl* GetFirstRangeControl(PPDXControls* controls)
{
    return controls ? controls->FirstRangeControl() : nullptr;
}
PPDXRangeControl* GetNextRangeControl(PPDXControls* controls)
{
    return controls ? controls->NextRangeControl() : nullptr;
}
PPDXJobNote* GetFirstJobNote(PPDXControls* controls) { return controls ? controls->FirstJobNote() : nullptr; }
PPDXJobNote* GetNextJobNote(PPDXControls* controls) { return controls ? controls->NextJobNote() : nullptr; }
PPDXPopupControl* GetFindPopup(PPDXControls* controls, const char* keyword, const bool& exact)
{
    return controls ? controls->FindPopup(keyword, exact) : nullptr;
}
PPDXBooleanControl* GetFindBoolean(PPDXControls* controls, const char* keyword, const bool& exact)
{
    return controls ? controls->FindBoolean(keyword, exact) : nullptr;
}
PPDXRangeControl* GetFindRangeControl(PPDXControls* controls, const char* keyword, const bool& exact)
{
    return controls ? controls->FindRangeControl(keyword, exact) : nullptr;
}
PPDXJobNote* GetFindJobNote(PPDXControls* controls, const char* keyword, const bool& exact)
{
    return controls ? controls->FindJobNote(keyword, exact) : nullptr;
}
// A null container counts as empty in every test below, matching the 0 that its counts give, so
// emptiness and count agree for null.
bool GetEmpty(PPDXControls* controls) { return controls ? controls->Empty() : true; }
bool GetNoPopups(PPDXControls* controls) { return controls ? controls->NoPopups() : true; }
bool GetNoBooleanControls(PPDXControls* controls) { return controls ? controls->NoBooleanControls() : true; }
bool GetNoRangeControls(PPDXControls* controls) { return controls ? controls->NoRangeControls() : true; }
bool GetNoJobNotes(PPDXControls* controls) { return controls ? controls->NoJobNotes() : true; }

PPDXGroup* FirstGroup(PPDXGroups* groups) { return groups ? groups->First() : nullptr; }
PPDXGroup* NextGroup(PPDXGroups* groups) { return groups ? groups->Next() : nullptr; }
PPDXGroup* FindGroup(PPDXGroups* groups, const char* keyword, const bool& exact)
{
    return groups ? groups->Find(keyword, exact) : nullptr;
}
bool IsGrouPointerListEmpty(PPDXGroups* groups) { return groups ? groups->Empty() : true; }
SInt32 GroupCount(PPDXGroups* groups) { return groups ? groups->Count() : 0; }
// The roll-down's own control list may itself be null; it is passed on as is.
PPDXControls* GetRollDownControlList(PPDXRollDown* rollDown) { return rollDown ? rollDown->Controls() : nullptr; }
// dynamic_cast of a null pointer yields null, so a null group answers false without a separate
// test. The same holds for IsScrollPane and IsPropertyPage.
bool IsRollDown(PPDXGroup* group) { return dynamic_cast<PPDXRollDown*>(group) != nullptr; }
PPDXGroups* GetScrollPaneRollDowns(PPDXScrollPane* scrollPane)
{
    return scrollPane ? scrollPane->RollDowns() : nullptr;
}
bool IsScrollPane(PPDXGroup* group) { return dynamic_cast<PPDXScrollPane*>(group) != nullptr; }

PPDXProperty* FirstProperty(PPDXProperties* pages) { return pages ? pages->First() : nullptr; }
PPDXProperty* NextProperty(PPDXProperties* pages) { return pages ? pages->Next() : nullptr; }
PPDXProperty* FindProperty(PPDXProperties* pages, const char* keyword, const bool& exact)
{
    return pages ? pages->Find(keyword, exact) : nullptr;
}
bool IsPropertyListEmpty(PPDXProperties* pages) { return pages ? pages->Empty() : true; }
SInt32 PropertyCount(PPDXProperties* pages) { return pages ? pages->Count() : 0; }
bool ShowPropInPrintProp(PPDXProperty* page) { return page ? page->ShowInPrintProp() : false; }
bool ShowPropInApp(PPDXProperty* page) { return page ? page->ShowInApp() : false; }
PPDXScrollPane* GetPropertyScrollDown(PPDXProperty* page) { return page ? page->GetScrollDown() : nullptr; }
// A null scroll pane is ignored, so this function can't detach a page's pane; it can only set one.
void SetPropertyScrollDown(PPDXProperty* page, PPDXScrollPane* scrollPane)
{
    if (page && scrollPane) page->SetScrollDown(scrollPane);
}
bool IsPropertyPage(PPDXElement* element) { return dynamic_cast<PPDXProperty*>(element) != nullptr; }

bool IsShortcutsListEmpty(PPDXShortcuts* shortcuts) { return shortcuts ? shortcuts->Empty() : true; }
// The count includes null and non-popup entries, so it can exceed the number of popups that
// FirstShortcut and NextShortcut return.
SInt32 GetShortcutCount(PPDXShortcuts* shortcuts) { return shortcuts ? shortcuts->Count() : 0; }
// Each named shortcut is an exact keyword search over the list. For example, PageSize answers the
// first popup whose keyword equals "*PageSize".
PPDXPopupControl* GetPageSizeShortcut(PPDXShortcuts* shortcuts) { return shortcuts ? shortcuts->PageSize() : nullptr; }
PPDXPopupControl* GetInputSlotShortcut(PPDXShortcuts* shortcuts)
{
    return shortcuts ? shortcuts->InputSlot() : nullptr;
}
PPDXPopupControl* GetDuplexShortcut(PPDXShortcuts* shortcuts) { return shortcuts ? shortcuts->Duplex() : nullptr; }
PPDXPopupControl* GetOrientationShortcut(PPDXShortcuts* shortcuts)
{
    return shortcuts ? shortcuts->Orientation() : nullptr;
}
// The list assigns no keyword to these two, so both answer null for any shortcuts object.
PPDXPopupControl* GetTinctorShortcut(PPDXShortcuts* shortcuts) { return shortcuts ? shortcuts->Tinctor() : nullptr; }
PPDXPopupControl* GetMediaSourceShortcut(PPDXShortcuts* shortcuts)
{
    return shortcuts ? shortcuts->MediaSource() : nullptr;
}
// Find and the named lookups above run the same walk as FirstShortcut and NextShortcut on the
// list's one cursor. Calling any of them in the middle of a walk moves that walk to the found
// entry, or to the end.
PPDXPopupControl* FindShortcut(PPDXShortcuts* shortcuts, const char* keyword, const bool& exact)
{
    return shortcuts ? shortcuts->Find(keyword, exact) : nullptr;
}
PPDXPopupControl* FirstShortcut(PPDXShortcuts* shortcuts) { return shortcuts ? shortcuts->First() : nullptr; }
// NextShortcut before any FirstShortcut answers null, since the cursor is still default-made.
PPDXPopupControl* NextShortcut(PPDXShortcuts* shortcuts) { return shortcuts ? shortcuts->Next() : nullptr; }

PPDXErrorObj* FirstError(PPDXErrors* errors) { return errors ? errors->First() : nullptr; }
PPDXErrorObj* NextError(PPDXErrors* errors) { return errors ? errors->Next() : nullptr; }
// For a null list, emptiness answers true and ErrorCount answers 0, so a missing list reads as a
// parse without errors.
bool ErrorListIsEmpty(PPDXErrors* errors) { return errors ? errors->Empty() : true; }
SInt32 ErrorCount(PPDXErrors* errors) { return errors ? errors->Count() : 0; }
const char* GetErrorKeyword(PPDXErrorObj* error) { return error ? error->Keyword() : nullptr; }
const char* GetErrorDescription(PPDXErrorObj* error) { return error ? error->Description() : nullptr; }
bool IsErrorFatal(PPDXErrorObj* error) { return error ? error->IsFatal() : false; }

} // extern "C"
