// MMMainEntryController: the mixed-media job description of one panel: the ordered list of
// ranges in stable slots, the chapter-start text and the finish-separately switch; its PostScript
// feature text, its summary lines, its key/value list, its presets, and the constraint path
// between the edit windows and a constraint checker.
#pragma once

#include "MMDataModel.h"
#include "MMField.h"
#include "MMPresetItems.h"

#include <CoreFoundation/CoreFoundation.h>

#include <string>
#include <vector>

class MMBlankModel;
class MMCoverModel;
class MMMainViewController;
class MMPageRangeModel;
class MMViewController;
class QalPPD;

// A constraint checker: check gets a range's chosen fields and answers later through
// SetTheseMMValues; createSet and deleteSet hear of a range an edit window starts and ends with.
struct mmConstraintsStruct
{
    int (*check)(MMDataModel* range, std::vector<MMField>* fields, void* userData);
    void (*createSet)(void* set);
    void (*deleteSet)(void* set);
};

class MMMainEntryController
{
public:
    MMMainEntryController();
    MMMainEntryController(QalPPD* ppd, MMOutputFormat format, CFBundleRef bundle);
    // Closes the main window (its sheet first), then deletes the ranges.
    virtual ~MMMainEntryController();
    MMMainEntryController(const MMMainEntryController&) = delete;
    MMMainEntryController& operator=(const MMMainEntryController&) = delete;

    virtual void SetPPDManager(QalPPD* ppd) { mPPD = ppd; }
    QalPPD* GetPPDManager() const { return mPPD; }
    virtual void SetOutputFormat(MMOutputFormat format) { mOutputFormat = format; }
    virtual MMOutputFormat GetOutputFormat() { return mOutputFormat; }
    virtual void SetServerIPAddress(const std::string& address) { mServerAddress = address; }
    virtual std::string GetServerIPAddress() { return mServerAddress; }
    virtual void SetConstraintCallback(mmConstraintsStruct callbacks, void* userData);
    virtual void SetChaptersString(const std::string& chapters) { mChapters = chapters; }
    virtual std::string GetChaptersString() { return mChapters; }
    virtual void SetBundle(CFBundleRef bundle) { mBundle = bundle; }
    virtual CFBundleRef GetBundleRef() { return mBundle; }
    // The key's text in the bundle's table "MMLocalizable" (the key when missing), null without a
    // bundle. The caller releases it.
    virtual CFStringRef GetPluginLocalizedString(CFStringRef key);
    virtual void SetCompletionCallback(void (*completion)(void* userData, unsigned char ok), void* userData);
    virtual void SetFinishingSeperate(unsigned char on) { mFinishSeparately = on != 0; }
    virtual unsigned char GetFinishingSeperate() { return mFinishSeparately ? 1 : 0; }

    // Opens the main window on the description, a row per range; nothing while it is open. noErr,
    // or why the window could not be made (then there is none).
    virtual OSStatus OpenUI();
    // Closes the main window, with its sheet, when it is open.
    virtual void CloseUI();
    // The open main window, or null.
    MMMainViewController* MainWindow() const { return mMainWindow; }

    // The slot of the range, -1 when it is not in the list.
    virtual int GetItemIndex(MMDataModel* range);
    // The feature text of the whole description (see GetCompleteOutput in the source).
    virtual std::string GetCompleteOutput();
    // The presets: the description's items under prefix, the ranges numbered from 0 in list order.
    // 0 or the first failing status.
    virtual int SaveSettings(MMSaveProc save, CFStringRef prefix);
    // Replaces the description by the one saved under prefix; the ranges take slots from 0. The
    // status of the last read.
    virtual int RestoreSettings(const MMPresetSource& source, CFStringRef prefix);
    // Appends the description's summary lines; the status of the last range's summary.
    virtual int GetSummaryText(CFMutableArrayRef titles, CFMutableArrayRef values);
    virtual int SerializeOnePageRange(MMDataModel* range, MMSaveProc save, CFStringRef prefix);
    virtual int SerializeOneBlank(MMDataModel* range, MMSaveProc save, CFStringRef prefix);
    virtual int SerializeOneCover(MMDataModel* range, MMSaveProc save, CFStringRef prefix);

    // Takes the range into a new last slot (and a row of the open window); answers the slot count.
    virtual int AddRange(MMDataModel* range);
    // The range of the slot, null for an empty slot or one outside the list.
    virtual MMDataModel* GetNthRange(int slot);
    // Deletes the range and leaves its slot empty (1); 0 for a slot outside the list.
    virtual int RemoveRange(int slot);
    // The ranges present, and the slots (empty ones too).
    virtual int GetNumRanges();
    virtual int GetMMArraySize();
    // The main window's cell of the range in slot row: column -1 its page text, else the display
    // text of the range's control that bit column of its kind's control map stands for ("" when
    // the kind carries none there). "" for an empty slot or one outside the list.
    virtual std::string GetCellString(int row, int column);

    // The constraint path (see the source).
    virtual void CreateNewConstraintSet(void* set);
    virtual void DeleteConstraintSet(void* set);
    virtual int CheckPPDChoice(std::vector<MMField>* fields, MMViewController* view);
    virtual int GetAllValuesInSet(void* set, std::vector<MMField>* out);
    // The checker's reply: takes values over (deleted here) and applies them to set.
    virtual void SetTheseMMValues(void* set, std::vector<MMField>* values);
    virtual void CallCompletionRoutine(unsigned char ok);

    // The key/value list of slot i, of the finishing switch and of the chapters text.
    virtual void GetAllFieldsKV(int slot, std::vector<MMField>* out);
    virtual void GetFinishingKV(std::vector<MMField>* out);
    virtual void GetChaptersOuputKV(std::vector<MMField>* out);
    virtual void GetOneBlanksOutputKV(MMBlankModel* blank, std::vector<MMField>* out);
    virtual void GetOnePageRangeOuputKV(MMPageRangeModel* pages, std::vector<MMField>* out);
    virtual void GetOneCoversOutputKV(MMCoverModel* cover, std::vector<MMField>* out);

    // The entries of the feature text.
    virtual std::string GetFinishing();
    virtual std::string GetOneBlanksOutput(MMBlankModel* blank, int slot);
    virtual std::string GetOneCoversOutput(MMCoverModel* cover, int slot);
    virtual std::string GetOnePageRangeOuput(MMPageRangeModel* pages, int slot);
    virtual std::string GetMMInUseOutput();
    virtual std::string GetChaptersOuput();
    virtual std::string GetStartString();
    virtual std::string GetEndString();
    virtual std::string GetSeperatorString();

    // The control index of list column c for a kind whose columns are the set bits of mask: the
    // set bits among positions 0 to c, less one (-1 for none).
    virtual int ConvertGlobalToModelIndex(int column, unsigned int mask);

private:
    // One entry: start, keyword, separator, value, line feed, end; control bytes become spaces.
    std::string Entry(const std::string& keyword, const std::string& value);
    // The entries of the range's controls that are sent, numbered from first.
    std::string ControlEntries(MMDataModel* range, int slot, int first);
    // The control pairs of the key/value list.
    void ControlFields(MMDataModel* range, std::vector<MMField>* out);
    void DeleteRanges();

    MMOutputFormat mOutputFormat;
    QalPPD* mPPD;
    MMMainViewController* mMainWindow;
    void (*mCompletion)(void* userData, unsigned char ok);
    void* mCompletionData;
    mmConstraintsStruct mConstraints;
    void* mConstraintData;
    std::string mChapters;
    std::string mServerAddress;
    bool mFinishSeparately;
    CFBundleRef mBundle;
    std::vector<MMDataModel*> mRanges;
    MMViewController* mPendingView;
};

// The description whose ranges look up their texts: the newest controller that lives, null when
// none does.
extern MMMainEntryController* gTheMainController;

// The key's text in "MMLocalizable" through gTheMainController; null without one. The caller
// releases it.
CFStringRef CopyMMLocalizedString(CFStringRef key);
// The localized "Document Default", "" when the lookup gives nothing.
std::string GetDocDefaultString();
// The localized "Preserve Document Setting" in output format 2, else GetDocDefaultString().
std::string GetPreserveString();
