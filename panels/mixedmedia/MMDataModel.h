// MMDataModel: one range of a mixed-media job description (a page range, a blank-page insertion
// or a cover): the PPD controls its kind carries values for and those values, its texts, summary
// lines and preset items. The base of every kind of range.
#pragma once

#include "MMField.h"
#include "MMPresetItems.h"

#include <CoreFoundation/CoreFoundation.h>

#include <string>
#include <vector>

class PPDXControl;
class QalPPD;

enum MMDataModelType : SInt32
{
    kMMNoRange = 1,
    kMMPageRange = 2,
    kMMBlank = 3,
    kMMCover = 4,
};

enum MMBlankWhere : SInt32
{
    kMMBlankNowhere = 0,
    kMMBlankBefore = 1,
    kMMBlankAfter = 2,
};

// How the entry controller writes the description: feature comments (the one in use) or
// key=value lines.
enum MMOutputFormat : SInt32
{
    kMMFeatureComments = 1,
    kMMKeyValueLines = 2,
};

// Values of a range's controls: a popup's 1-based option, a boolean's 1 (false) or 2 (true).
// A value sends and shows its option only when it names one (a popup 0 to its option count, 0
// being the first option; a boolean 0 to 2, true only for 2); any other value counts as Document
// Default: nothing is sent for the control.
constexpr int kMMDocumentDefault = -1;
// The answer of the getters for an index outside their vector.
constexpr int kMMNoValue = -2;

// The flag words that select the controls of each kind.
inline constexpr const char* kMixedMediaFlag = "MixedMedia";
inline constexpr const char* kMMInsertionFlag = "MMInsertion";
inline constexpr const char* kMMCoverFlag = "MMCover";
inline constexpr const char* kMMBlankFlag = "MMBlank";
inline constexpr const char* kMMTabFlag = "MMTab";

class MMDataModel
{
public:
    MMDataModel();
    MMDataModel(QalPPD* ppd, MMDataModelType type, const char* flagWord);
    virtual ~MMDataModel();
    MMDataModel(const MMDataModel&) = delete;
    MMDataModel& operator=(const MMDataModel&) = delete;

    // A new range of the same kind on the same PPD model with this one's values (the caller's).
    virtual MMDataModel* Duplicate() = 0;
    // Stores the model and reloads the control list.
    virtual void SetPPD(QalPPD* ppd);
    // The model's popups and booleans flagged for this kind, in model order; the values are
    // emptied.
    virtual void LoadPPDControlArray();
    virtual int GetNumPPDControls();
    virtual int GetNumSavedValues();
    // Null outside the control list.
    virtual PPDXControl* GetPPDControl(int i);
    // kMMNoValue outside the vector.
    virtual int GetControlValue(int i);
    // Only for an index of the control list; a shorter vector is padded with zeros first.
    virtual void SetControlValue(int i, int value);
    virtual int GetRestoreValue(int i);
    virtual void SetRestoreValue(int i, int value);
    virtual int GetDefDocPosition(int i);
    virtual void SetDefDocPosition(int i, int value);
    // Appends this range's values, in order, to other's.
    virtual void CopyControlSettings(MMDataModel* other);
    // One field per value: the control's keyword and GetControlSelection.
    virtual void GetAllValues(std::vector<MMField>* out);
    // The control's keyword, without its "*" when strip; "" outside the control list.
    virtual std::string GetControlName(int i, bool strip);
    // The option keyword sent for value i ("True"/"False" for a boolean); "" when nothing is sent.
    virtual std::string GetControlSelection(int i);
    // The text shown for value i: its option's display name, or the document-default text.
    virtual std::string GetControlSelectionDisplayName(int i);
    // The same as a CFString, never null (the caller releases it); a popup's is its option's own.
    CFStringRef CopyControlSelectionDisplayName(int i);
    // The text of the main window's "Page Range" column.
    virtual std::string GetPageRange();
    virtual void SetPageRange(const std::string& text);
    virtual MMDataModelType GetDataType();
    // The constraint path: each field selects its option in the controls of its keyword (the PPD
    // model's controls change); the range's values follow (booleans 2 or 1). Answers the indices
    // so changed.
    virtual std::vector<int> SetControlValue(const std::vector<MMField>& fields);
    // Value i is to be sent.
    virtual bool ShouldSaveValue(int i);
    // The range's items under prefix; 0 or the first failing status.
    virtual int Serialize(MMSaveProc save, CFStringRef prefix);
    // Appends the range's summary lines: the kind's own, then one per value.
    virtual int GetSummaryText(CFMutableArrayRef titles, CFMutableArrayRef values);
    // Reads the range back from the items under prefix; the status of the last read.
    virtual int Restore(const MMPresetSource& source, CFStringRef prefix);

    // The value that decides what is sent and shown: value i when it names an option, else
    // kMMDocumentDefault.
    int EffectiveValue(int i);

    // Whether a range of that flag word takes the control: a flag word of the control equals it,
    // or, for blank insertions, the control is flagged both MMBlank and MMTab.
    static bool KindTakes(PPDXControl* control, const char* flagWord);

protected:
    // The base's summary lines, one per value.
    void AppendControlSummary(CFMutableArrayRef titles, CFMutableArrayRef values);

    MMDataModelType mType;
    const char* mFlagWord;
    QalPPD* mPPD;
    std::vector<PPDXControl*>* mControls;
    std::string mPageRangeText;
    std::vector<int> mValues;
    std::vector<int> mRestoreValues;
    std::vector<int> mDefDocPositions;
};

// Appends title and value (UTF-8) when both exist.
void AppendSummaryPair(CFMutableArrayRef titles, CFMutableArrayRef values, CFStringRef title, CFStringRef value);
