/*
 * Keeps one range's control values and turns them into what the rest of the program reads: option
 * keywords for the sent text, display names for the main window and the summary, and numbered
 * preset items. LoadPPDControlArray picks the range's controls out of the shared PPD model by flag
 * word and empties the values. The setters then fill the values by control index, EffectiveValue
 * decides whether each value names an option, and the selection, summary and Serialize paths all
 * go through that test. Restore rebuilds the values from the preset items by control keyword.
 */
#include "MMDataModel.h"

#include "MMMainEntryController.h"
#include "MMText.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <CoreServices/TextCommon.h>
#include <Platform/CFRef.h>

#include <cstring>

using platform::CFRef;

namespace {

// The option at the 1-based position (0 taken as the first), or null.
_PopupItem* OptionAt(PPDXPopupControl* popup, int value)
{
    // Value 0 and value 1 both give the first item; value 3 gives the third, and a value past the
    // last item gives null.
    int position = value == 0 ? 1 : value;
    int k = 1;
    for (_PopupItem* item = popup->FirstItem(); item; item = popup->NextItem(), ++k)
        if (k == position) return item;
    return nullptr;
}

int Get(const std::vector<int>& vector, int i)
{
    // Any index outside the vector, negative ones included, answers kMMNoValue rather than reading
    // out of bounds.
    return i >= 0 && size_t(i) < vector.size() ? vector[size_t(i)] : kMMNoValue;
}

}  // namespace

// A range without a PPD has no control list until SetPPD or Restore loads one, so every count
// reads 0.
MMDataModel::MMDataModel()
    : mType(kMMNoRange),
      mFlagWord(kMixedMediaFlag),
      mPPD(nullptr),
      mControls(nullptr)
{
}

MMDataModel::MMDataModel(QalPPD* ppd, MMDataModelType type, const char* flagWord)
    : mType(type),
      mFlagWord(flagWord),
      mPPD(ppd),
      mControls(nullptr)
{
}

MMDataModel::~MMDataModel()
{
    // Only the vector is freed; the PPDXControl objects it points to are left alone.
    delete mControls;
}

void MMDataModel::SetPPD(QalPPD* ppd)
{
    mPPD = ppd;
    // Reloading empties mValues, so values set before a new model is stored are lost.
    LoadPPDControlArray();
}

bool MMDataModel::KindTakes(PPDXControl* control, const char* flagWord)
{
    // A blank insertion also takes the controls flagged both MMBlank and MMTab.
    bool blank = false, tab = false;
    // Both flags are remembered across the loop, so their order does not matter: for
    // "MMInsertion", flags "MMTab" then "MMBlank" match at the second word. An exact match returns
    // at once.
    for (const char* word = control->FirstControlFlag(); word; word = control->NextControlFlag()) {
        if (std::strcmp(word, flagWord) == 0) return true;
        blank = blank || std::strcmp(word, kMMBlankFlag) == 0;
        tab = tab || std::strcmp(word, kMMTabFlag) == 0;
        if (blank && tab && std::strcmp(flagWord, kMMInsertionFlag) == 0) return true;
    }
    return false;
}

void MMDataModel::LoadPPDControlArray()
{
    // Without a model the old control list and values stay as they were.
    if (!mPPD || !mPPD->GetControls()) return;
    if (!mControls) mControls = new std::vector<PPDXControl*>;
    mControls->clear();
    // Restore values and document-default positions are not cleared here.
    mValues.clear();
    // Every control of the model, hidden and orphan ones too.
    ScopedDisplayOptions all(kDisplayAll);
    CNTL_TYPE kind = kNoControl;
    PPDXControls* controls = mPPD->GetControls();
    // First and Next report each control's type in kind; only popups and booleans whose flags
    // KindTakes accepts are kept, in the model's order.
    for (PPDXControl* control = controls->First(kind); control; control = controls->Next(kind))
        if ((kind == kPopupControl || kind == kBooleanControl) && KindTakes(control, mFlagWord))
            mControls->push_back(control);
}

int MMDataModel::GetNumPPDControls()
{
    return mControls ? int(mControls->size()) : 0;
}

int MMDataModel::GetNumSavedValues()
{
    // This can differ from the control count: Set pads only up to the highest index set, and
    // CopyControlSettings appends.
    return int(mValues.size());
}

PPDXControl* MMDataModel::GetPPDControl(int i)
{
    return i >= 0 && i < GetNumPPDControls() ? (*mControls)[size_t(i)] : nullptr;
}

int MMDataModel::GetControlValue(int i)
{
    return Get(mValues, i);
}

int MMDataModel::GetRestoreValue(int i)
{
    return Get(mRestoreValues, i);
}

int MMDataModel::GetDefDocPosition(int i)
{
    return Get(mDefDocPositions, i);
}

namespace {

void Set(std::vector<int>& vector, int i, int value, int count)
{
    if (i < 0 || i >= count) return;
    // Example: an empty vector, index 2, value 5 and four controls give {0, 0, 5}. The padding
    // zeros name the first option or a false boolean, so they are sent, not taken as Document
    // Default.
    if (vector.size() < size_t(i) + 1) vector.resize(size_t(i) + 1, 0);
    vector[size_t(i)] = value;
}

}  // namespace

void MMDataModel::SetControlValue(int i, int value)
{
    Set(mValues, i, value, GetNumPPDControls());
}

void MMDataModel::SetRestoreValue(int i, int value)
{
    Set(mRestoreValues, i, value, GetNumPPDControls());
}

void MMDataModel::SetDefDocPosition(int i, int value)
{
    Set(mDefDocPositions, i, value, GetNumPPDControls());
}

void MMDataModel::CopyControlSettings(MMDataModel* other)
{
    if (!other || other == this) return;
    // The values are appended, not copied over: this {2, 1} into other {3} leaves other {3, 2, 1}.
    // Null and self are ignored.
    other->mValues.insert(other->mValues.end(), mValues.begin(), mValues.end());
}

int MMDataModel::EffectiveValue(int i)
{
    PPDXControl* control = GetPPDControl(i);
    int value = GetControlValue(i);
    // A value with no control behind it, such as one appended past the control list, counts as
    // Document Default.
    if (!control || value < 0) return kMMDocumentDefault;
    if (control->Type() == kPopupControl) {
        int count = static_cast<PPDXPopupControl*>(control)->ItemCount();
        // With four options, 0 through 4 pass and 5 falls back to Document Default; a popup with
        // no options never sends.
        return count > 0 && value <= count ? value : kMMDocumentDefault;
    }
    if (control->Type() == kBooleanControl) return value <= 2 ? value : kMMDocumentDefault;
    return kMMDocumentDefault;
}

bool MMDataModel::ShouldSaveValue(int i)
{
    return EffectiveValue(i) != kMMDocumentDefault;
}

std::string MMDataModel::GetControlName(int i, bool strip)
{
    PPDXControl* control = GetPPDControl(i);
    const char* keyword = control ? control->Keyword() : nullptr;
    if (!keyword) return "";
    // Strip drops the first character whatever it is, so "*PageSize" gives "PageSize".
    return strip && keyword[0] ? std::string(keyword + 1) : std::string(keyword);
}

std::string MMDataModel::GetControlSelection(int i)
{
    int value = EffectiveValue(i);
    if (value == kMMDocumentDefault) return "";
    PPDXControl* control = GetPPDControl(i);
    // Both 0 and 1 give "False"; only 2 is true.
    if (control->Type() == kBooleanControl) return value == 2 ? "True" : "False";
    _PopupItem* option = OptionAt(static_cast<PPDXPopupControl*>(control), value);
    return option && option->mKeyword ? std::string(static_cast<const char*>(*option->mKeyword)) : "";
}

std::string MMDataModel::GetControlSelectionDisplayName(int i)
{
    CFRef<CFStringRef> text(CopyControlSelectionDisplayName(i));
    return UTF8Text(text.get());
}

CFStringRef MMDataModel::CopyControlSelectionDisplayName(int i)
{
    PPDXControl* control = GetPPDControl(i);
    if (!control) return CFSTR("");
    int value = EffectiveValue(i);
    CFStringRef text = nullptr;
    if (value == kMMDocumentDefault) {
        // The text for an unsent value depends on the output format through GetPreserveString.
        text = CreateCFStringFromUTF8(GetPreserveString());
    } else if (control->Type() == kBooleanControl) {
        // Raw PPD bytes.
        auto* boolean = static_cast<PPDXBooleanControl*>(control);
        const char* bytes = value == 2 ? boolean->TrueDisplayText() : boolean->FalseDisplayText();
        // A failed conversion leaves text null, and the empty constant is answered instead.
        if (bytes) text = CFStringCreateWithCString(kCFAllocatorDefault, bytes, GetApplicationTextEncoding());
    } else if (_PopupItem* option = OptionAt(static_cast<PPDXPopupControl*>(control), value)) {
        // The option's own text: a summary line per setting shares it.
        if (option->mDisplayName) text = static_cast<CFStringRef>(CFRetain(option->mDisplayName));
    }
    return text ? text : CFSTR("");
}

void MMDataModel::GetAllValues(std::vector<MMField>* out)
{
    if (!out) return;
    // Fields are appended after whatever out holds, and unsent values still give a field, with an
    // empty selection.
    for (int i = 0; i < GetNumSavedValues(); ++i) out->push_back({GetControlName(i, false), GetControlSelection(i)});
}

std::string MMDataModel::GetPageRange()
{
    return mPageRangeText;
}

void MMDataModel::SetPageRange(const std::string& text)
{
    mPageRangeText = text;
}

MMDataModelType MMDataModel::GetDataType()
{
    return mType;
}

std::vector<int> MMDataModel::SetControlValue(const std::vector<MMField>& fields)
{
    std::vector<int> changed;
    for (const MMField& field : fields) {
        // Every control with the field's keyword is changed, and an index can be listed twice when
        // two fields share a keyword.
        for (int i = 0; i < GetNumPPDControls(); ++i) {
            PPDXControl* control = GetPPDControl(i);
            if (!control->Keyword() || field.key != control->Keyword()) continue;
            if (control->Type() == kPopupControl) {
                auto* popup = static_cast<PPDXPopupControl*>(control);
                popup->SetKeywordSelect(field.value.c_str(), true);
                // The range takes whatever value the popup reports after the selection, not a
                // value worked out here.
                SetControlValue(i, popup->GetValue());
            } else if (control->Type() == kBooleanControl) {
                auto* boolean = static_cast<PPDXBooleanControl*>(control);
                // Any value other than exactly "True" sets the boolean false, stored as 1.
                boolean->SetValue(field.value == "True");
                SetControlValue(i, boolean->IsTrue() ? 2 : 1);
            } else {
                // Other control types are neither changed nor listed.
                continue;
            }
            changed.push_back(i);
        }
    }
    return changed;
}

int MMDataModel::Serialize(MMSaveProc save, CFStringRef prefix)
{
    // Each save is still tried after a failure; status keeps the first nonzero answer.
    int status = SavePresetNumber(save, prefix, ".DataModelArraySize", GetNumSavedValues());
    for (int i = 0; i < GetNumSavedValues(); ++i) {
        // Values are keyed by control keyword, so Restore finds them even when the model lists its
        // controls in another order.
        int saved = SavePresetNumber(save, prefix, ".ControlValue." + GetControlName(i, false), GetControlValue(i));
        if (status == 0) status = saved;
    }
    int saved = SavePresetText(save, prefix, ".PageRangeString", mPageRangeText);
    return status == 0 ? saved : status;
}

int MMDataModel::Restore(const MMPresetSource& source, CFStringRef prefix)
{
    // The preset's array size is not read back: the loop follows the current control list, so
    // afterwards there is exactly one value per control.
    if (GetNumPPDControls() == 0) LoadPPDControlArray();
    mValues.clear();
    for (int i = 0; i < GetNumPPDControls(); ++i) {
        // A missing value restores 0, the first option (presets saved before the PPD gained the
        // control); one that is no number is not taken: the range keeps a new range's Document
        // Default for it, never an option read out of garbage.
        int value = kMMDocumentDefault;
        SavedItem found = SavedItem::kMissing;
        ReadPresetNumber(source.read, prefix, ".ControlValue." + GetControlName(i, false), value, found);
        mValues.push_back(found == SavedItem::kMissing ? 0 : value);
    }
    // The answer is the page-range read's alone; failures of the value reads are not reported. A
    // text longer than 499 is not taken.
    return ReadPresetUTF8(source.read, prefix, ".PageRangeString", mPageRangeText, 499);
}

void MMDataModel::AppendControlSummary(CFMutableArrayRef titles, CFMutableArrayRef values)
{
    for (int i = 0; i < GetNumSavedValues(); ++i) {
        PPDXControl* control = GetPPDControl(i);
        CFRef<CFStringRef> value(CopyControlSelectionDisplayName(i));
        // A value with no control has no title, so AppendSummaryPair skips its line.
        AppendSummaryPair(titles, values, control ? control->CFStringUserName() : nullptr, value.get());
    }
}

int MMDataModel::GetSummaryText(CFMutableArrayRef titles, CFMutableArrayRef values)
{
    AppendControlSummary(titles, values);
    // This always answers 0.
    return 0;
}

void AppendSummaryPair(CFMutableArrayRef titles, CFMutableArrayRef values, CFStringRef title, CFStringRef value)
{
    // The pair is appended only whole, which keeps titles and values parallel, index for index.
    if (!titles || !values || !title || !value) return;
    CFArrayAppendValue(titles, title);
    CFArrayAppendValue(values, value);
}
