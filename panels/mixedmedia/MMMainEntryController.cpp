/*
 * Holds the ranges of one mixed-media job in numbered slots and turns them, with the chapter text
 * and the finish-separately switch, into the text sent with the job, key/value lists, summary
 * lines and preset items. Each writer walks the slots in order, asks every range by its kind, and
 * numbers entries by slot, so a removed range leaves its slot empty and its number unused. The
 * controller owns the main window and the ranges, and passes constraint questions to the host's
 * callbacks, holding one asking view until the reply arrives. The newest live controller also
 * serves the localized texts that the ranges read.
 */
#include "MMMainEntryController.h"

#include "MMBlankModel.h"
#include "MMCoverModel.h"
#include "MMMainViewController.h"
#include "MMPageRangeModel.h"
#include "MMText.h"
#include "MMViewController.h"

#include "PPDObjects/PostScriptText.h"

#include <Platform/CFRef.h>

#include <algorithm>
#include <utility>

using platform::CFRef;

MMMainEntryController* gTheMainController = nullptr;

namespace {

// Every controller alive, oldest first; gTheMainController is the last of them.
std::vector<MMMainEntryController*>& LiveControllers()
{
    // A function-local static, so the list exists before the first constructor touches it.
    static std::vector<MMMainEntryController*> live;
    return live;
}

// The kinds' type texts in the presets.
constexpr const char* kPageRangeType = "PageRangeModel";
// RestoreSettings matches these texts exactly, so presets saved with them are read back only while
// they stay the same.
constexpr const char* kBlankType = "Blank";
constexpr const char* kCoverType = "Cover";

// The text of a sent boolean or switch.
const char* TrueFalse(bool on)
{
    return on ? "True" : "False";
}

// prefix + "." + k.
CFStringRef CreateRangePrefix(CFStringRef prefix, int k)
{
    // The caller releases the key; SaveSettings checks it for null.
    return CreatePresetKey(prefix, "." + myIntToStdStr(k));
}

}  // namespace

MMMainEntryController::MMMainEntryController() : MMMainEntryController(nullptr, kMMFeatureComments, nullptr) {}

MMMainEntryController::MMMainEntryController(QalPPD* ppd, MMOutputFormat format, CFBundleRef bundle)
    : mOutputFormat(format),
      mPPD(ppd),
      mMainWindow(nullptr),
      mCompletion(nullptr),
      mCompletionData(nullptr),
      mConstraints{},
      mConstraintData(nullptr),
      mFinishSeparately(false),
      mBundle(bundle),
      mPendingView(nullptr)
{
    LiveControllers().push_back(this);
    // The newest controller serves CopyMMLocalizedString while it lives.
    gTheMainController = this;
}

MMMainEntryController::~MMMainEntryController()
{
    // The window and its sheet reach the ranges: they go first.
    CloseUI();
    DeleteRanges();
    std::vector<MMMainEntryController*>& live = LiveControllers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // With A and then B created, destroying B hands the localized texts back to A.
    gTheMainController = live.empty() ? nullptr : live.back();
}

void MMMainEntryController::DeleteRanges()
{
    for (MMDataModel* range : mRanges) delete range;
    mRanges.clear();
}

void MMMainEntryController::SetConstraintCallback(mmConstraintsStruct callbacks, void* userData)
{
    mConstraints = callbacks;
    mConstraintData = userData;
}

CFStringRef MMMainEntryController::GetPluginLocalizedString(CFStringRef key)
{
    if (!mBundle || !key) return nullptr;
    // The caller releases the copy; without a bundle or key there is none.
    return CFBundleCopyLocalizedString(mBundle, key, nullptr, CFSTR("MMLocalizable"));
}

void MMMainEntryController::SetCompletionCallback(void (*completion)(void*, unsigned char), void* userData)
{
    mCompletion = completion;
    mCompletionData = userData;
}

void MMMainEntryController::CallCompletionRoutine(unsigned char ok)
{
    if (mCompletion) mCompletion(mCompletionData, ok);
}

// ---- The main window ----

OSStatus MMMainEntryController::OpenUI()
{
    // A second call keeps the open window and makes no new one.
    if (mMainWindow) return noErr;
    auto* window = new MMMainViewController();
    window->SetEntryController(this);
    window->SetBundle(mBundle);
    OSStatus status = window->OpenUI();
    if (status != noErr) {
        // A window that failed to open is freed and never stored.
        delete window;
        return status;
    }
    mMainWindow = window;
    // Rows are made for every slot, empty ones included, so row ids stay slot + 1.
    mMainWindow->Restore(GetMMArraySize());
    return noErr;
}

void MMMainEntryController::CloseUI()
{
    // The member is already null while the window is being deleted.
    delete std::exchange(mMainWindow, nullptr);
}

std::string MMMainEntryController::GetCellString(int row, int column)
{
    MMDataModel* range = GetNthRange(row);
    if (!range) return "";
    if (column == -1) return range->GetPageRange();
    // Each bit of the mask marks a column this kind of range fills. Without a window the mask is 0
    // and every column but -1 is blank.
    unsigned int mask = mMainWindow ? mMainWindow->GetControlMap(range->GetDataType()) : 0;
    if (column < 0 || column > 31 || !((mask >> column) & 1u)) return "";
    // Example: mask 1011 in binary and column 3 give model index 2, since bits 0, 1 and 3 are set;
    // column 2 is blank.
    return range->GetControlSelectionDisplayName(ConvertGlobalToModelIndex(column, mask));
}

// ---- The list ----

int MMMainEntryController::AddRange(MMDataModel* range)
{
    // The controller now owns the range, and DeleteRanges frees it.
    mRanges.push_back(range);
    // The new slot's row id is its slot + 1: the first range added to an empty list gets row 1,
    // which is also the answer.
    if (mMainWindow) mMainWindow->AppendRow(DataBrowserItemID(GetMMArraySize()));
    return GetMMArraySize();
}

MMDataModel* MMMainEntryController::GetNthRange(int slot)
{
    // An empty slot answers null too.
    return slot >= 0 && slot < GetMMArraySize() ? mRanges[size_t(slot)] : nullptr;
}

int MMMainEntryController::RemoveRange(int slot)
{
    if (slot < 0 || slot >= GetMMArraySize()) return 0;
    // The slot stays, so that the later ranges keep their numbers.
    delete mRanges[size_t(slot)];
    mRanges[size_t(slot)] = nullptr;
    // Emptying a slot that is already empty also answers 1. The window's row is not touched here.
    return 1;
}

int MMMainEntryController::GetItemIndex(MMDataModel* range)
{
    if (!range) return -1;
    auto found = std::find(mRanges.begin(), mRanges.end(), range);
    return found == mRanges.end() ? -1 : int(found - mRanges.begin());
}

int MMMainEntryController::GetNumRanges()
{
    // Only filled slots count; GetMMArraySize counts every slot.
    return int(std::count_if(mRanges.begin(), mRanges.end(), [](MMDataModel* range) { return range != nullptr; }));
}

int MMMainEntryController::GetMMArraySize()
{
    return int(mRanges.size());
}

// ---- The feature text ----

std::string MMMainEntryController::GetStartString()
{
    // In feature comments an entry reads "%%BeginFeature: *Key value" then "%%EndFeature"; in
    // key/value lines it is just "*Key=value".
    return mOutputFormat == kMMFeatureComments ? "%%BeginFeature: " : "";
}

std::string MMMainEntryController::GetEndString()
{
    return mOutputFormat == kMMFeatureComments ? "%%EndFeature\n" : "";
}

std::string MMMainEntryController::GetSeperatorString()
{
    return mOutputFormat == kMMFeatureComments ? " " : "=";
}

std::string MMMainEntryController::Entry(const std::string& keyword, const std::string& value)
{
    // Typed texts (chapters, a blank's page) sit on a comment line: no control byte may end it.
    return GetStartString() + ScrubCommentText(keyword.c_str()) + GetSeperatorString() +
           ScrubCommentText(value.c_str()) + "\n" + GetEndString();
}

std::string MMMainEntryController::ControlEntries(MMDataModel* range, int slot, int first)
{
    std::string text;
    for (int j = 0; j < range->GetNumSavedValues(); ++j) {
        if (range->EffectiveValue(j) == kMMDocumentDefault) continue;
        // The number follows j, not the count sent: with slot 3, first 1 and value 1 unsent, the
        // entries are *RangeProp3_1 and *RangeProp3_3. The value is "Keyword:Option" with the
        // keyword's "*" dropped.
        text += Entry("*RangeProp" + myIntToStdStr(slot) + "_" + myIntToStdStr(j + first),
                      range->GetControlName(j, true) + ":" + range->GetControlSelection(j));
    }
    return text;
}

std::string MMMainEntryController::GetFinishing()
{
    return Entry("*SubsetFinishing", TrueFalse(mFinishSeparately));
}

std::string MMMainEntryController::GetChaptersOuput()
{
    return Entry("*Chapters", mChapters);
}

std::string MMMainEntryController::GetOnePageRangeOuput(MMPageRangeModel* pages, int slot)
{
    // A page range numbers its properties from 0.
    return Entry("*RangeNum" + myIntToStdStr(slot), pages->GetOuputText()) + ControlEntries(pages, slot, 0);
}

std::string MMMainEntryController::GetOneBlanksOutput(MMBlankModel* blank, int slot)
{
    // Property 0 marks the kind; the controls follow from 1.
    return Entry("*RangeNum" + myIntToStdStr(slot), blank->GetOuputText()) +
           Entry("*RangeProp" + myIntToStdStr(slot) + "_0", "QvMMInsType:Blank") + ControlEntries(blank, slot, 1);
}

std::string MMMainEntryController::GetOneCoversOutput(MMCoverModel* cover, int slot)
{
    // The range number text tells the side: "1" is the front cover, "-1" the back.
    return Entry("*RangeNum" + myIntToStdStr(slot), cover->isFrontCover() ? "1" : "-1") +
           ControlEntries(cover, slot, 1);
}

std::string MMMainEntryController::GetMMInUseOutput()
{
    // True when any slot is filled, finishing is on or chapter text exists.
    return Entry("*QvMMInUse", TrueFalse(GetNumRanges() > 0 || mFinishSeparately || !mChapters.empty()));
}

std::string MMMainEntryController::GetCompleteOutput()
{
    // The order is finishing, chapters, each filled slot in slot order, and the in-use entry last.
    std::string text = GetFinishing() + GetChaptersOuput();
    for (int slot = 0; slot < GetMMArraySize(); ++slot) {
        MMDataModel* range = mRanges[size_t(slot)];
        if (!range) continue;
        switch (range->GetDataType()) {
        case kMMPageRange:
            text += GetOnePageRangeOuput(static_cast<MMPageRangeModel*>(range), slot);
            break;
        case kMMBlank:
            text += GetOneBlanksOutput(static_cast<MMBlankModel*>(range), slot);
            break;
        case kMMCover:
            text += GetOneCoversOutput(static_cast<MMCoverModel*>(range), slot);
            break;
        default:
            break;
        }
    }
    return text + GetMMInUseOutput();
}

// ---- Summary ----

int MMMainEntryController::GetSummaryText(CFMutableArrayRef titles, CFMutableArrayRef values)
{
    int status = 0;
    CFRef<CFStringRef> itemNumber(GetPluginLocalizedString(CFSTR("Item Number")));
    // The loop stops after the first range whose summary fails, but the chapter and finish lines
    // are still added below.
    for (int slot = 0; slot < GetMMArraySize() && status == 0; ++slot) {
        MMDataModel* range = mRanges[size_t(slot)];
        CFStringRef kindKey = !range                                 ? nullptr
                              : range->GetDataType() == kMMPageRange ? CFSTR("Page Range")
                              : range->GetDataType() == kMMBlank     ? CFSTR("Blank")
                              : range->GetDataType() == kMMCover     ? CFSTR("Cover")
                                                                     : nullptr;
        if (!kindKey) continue;
        // The numbers follow the slots, as the main window's rows do.
        CFRef<CFStringRef> title(itemNumber ? CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR(" %@ %d"),
                                                                       itemNumber.get(), slot + 1)
                                            : nullptr);
        CFRef<CFStringRef> kind(GetPluginLocalizedString(kindKey));
        AppendSummaryPair(titles, values, title.get(), kind.get());
        status = range->GetSummaryText(titles, values);
    }
    CFRef<CFStringRef> chapterTitle(GetPluginLocalizedString(CFSTR("Chapter Starts:")));
    CFRef<CFStringRef> chapters(CreateCFStringFromUTF8(mChapters));
    AppendSummaryPair(titles, values, chapterTitle.get(), chapters.get());
    CFRef<CFStringRef> finishTitle(GetPluginLocalizedString(CFSTR("Finish Seperately:")));
    CFRef<CFStringRef> finish(GetPluginLocalizedString(mFinishSeparately ? CFSTR("Yes") : CFSTR("No")));
    AppendSummaryPair(titles, values, finishTitle.get(), finish.get());
    return status;
}

// ---- Presets ----

int MMMainEntryController::SerializeOnePageRange(MMDataModel* range, MMSaveProc save, CFStringRef prefix)
{
    // The type item goes first; a failure there is kept over the range's answer.
    int status = SavePresetText(save, prefix, ".Type", kPageRangeType);
    int saved = range->Serialize(save, prefix);
    return status == 0 ? saved : status;
}

int MMMainEntryController::SerializeOneBlank(MMDataModel* range, MMSaveProc save, CFStringRef prefix)
{
    int status = SavePresetText(save, prefix, ".Type", kBlankType);
    int saved = range->Serialize(save, prefix);
    return status == 0 ? saved : status;
}

int MMMainEntryController::SerializeOneCover(MMDataModel* range, MMSaveProc save, CFStringRef prefix)
{
    int status = SavePresetText(save, prefix, ".Type", kCoverType);
    int saved = range->Serialize(save, prefix);
    return status == 0 ? saved : status;
}

int MMMainEntryController::SaveSettings(MMSaveProc save, CFStringRef prefix)
{
    // The count is of filled slots only, matching the renumbered prefixes, so RestoreSettings
    // reads them all.
    int status = SavePresetNumber(save, prefix, ".NumDataModels", GetNumRanges());
    int k = 0;
    for (MMDataModel* range : mRanges) {
        if (!range) continue;
        // Empty slots take no number: the presets renumber the ranges from 0.
        CFRef<CFStringRef> rangePrefix(CreateRangePrefix(prefix, k++));
        // A key that could not be made reports kMMItemNotMade and saves nothing for that range.
        int saved = kMMItemNotMade;
        if (rangePrefix) {
            switch (range->GetDataType()) {
            case kMMPageRange:
                saved = SerializeOnePageRange(range, save, rangePrefix.get());
                break;
            case kMMBlank:
                saved = SerializeOneBlank(range, save, rangePrefix.get());
                break;
            case kMMCover:
                saved = SerializeOneCover(range, save, rangePrefix.get());
                break;
            default:
                // A range of no known kind is skipped without failing the save.
                saved = 0;
                break;
            }
        }
        if (status == 0) status = saved;
    }
    int saved = SavePresetText(save, prefix, ".ChapterString", mChapters);
    if (status == 0) status = saved;
    saved = SavePresetNumber(save, prefix, ".FinishSeperately", mFinishSeparately ? 1 : 0);
    return status == 0 ? saved : status;
}

int MMMainEntryController::RestoreSettings(const MMPresetSource& source, CFStringRef prefix)
{
    // Old rows and ranges go before reading, so a failed read leaves a shorter list, not a mix of
    // old and new.
    if (mMainWindow) mMainWindow->RemoveAll();
    DeleteRanges();
    int count = 0;
    int status = ReadPresetCount(source, prefix, ".NumDataModels", count);
    for (int k = 0; k < count; ++k) {
        CFRef<CFStringRef> rangePrefix(CreateRangePrefix(prefix, k));
        std::string type;
        // Each read overwrites status, so the answer is only that of the last read.
        status = ReadPresetUTF8(source.read, rangePrefix.get(), ".Type", type, 255);
        MMDataModel* range = type == kPageRangeType ? static_cast<MMDataModel*>(new MMPageRangeModel(mPPD))
                             : type == kBlankType   ? static_cast<MMDataModel*>(new MMBlankModel(mPPD))
                             : type == kCoverType   ? static_cast<MMDataModel*>(new MMCoverModel(mPPD))
                                                    : nullptr;
        // A range of unknown type takes no slot, so the ranges after it move up by one.
        if (!range) continue;
        status = range->Restore(source, rangePrefix.get());
        mRanges.push_back(range);
    }
    // A longer chapters text than the field holds is not taken.
    status = ReadPresetUTF8(source.read, prefix, ".ChapterString", mChapters, 998);
    // The read starts from the current setting.
    int finish = mFinishSeparately ? 1 : 0;
    status = ReadPresetNumber(source.read, prefix, ".FinishSeperately", finish);
    mFinishSeparately = finish != 0;
    // Rows are rebuilt for the new slots.
    if (mMainWindow) mMainWindow->Restore(GetMMArraySize());
    return status;
}

// ---- Constraint path ----

void MMMainEntryController::CreateNewConstraintSet(void* set)
{
    if (mConstraints.createSet) mConstraints.createSet(set);
}

void MMMainEntryController::DeleteConstraintSet(void* set)
{
    if (mConstraints.deleteSet) mConstraints.deleteSet(set);
}

int MMMainEntryController::CheckPPDChoice(std::vector<MMField>* fields, MMViewController* view)
{
    // Without a check callback the choice is allowed at once.
    if (!mConstraints.check) return 1;
    // One question at a time: the reply goes to the view that asked.
    if (mPendingView) return 0;
    // The view is stored before the callback runs, so a reply that comes back during the call
    // still finds it.
    mPendingView = view;
    mConstraints.check(view ? view->getDataModel() : nullptr, fields, mConstraintData);
    return 1;
}

void MMMainEntryController::SetTheseMMValues(void* set, std::vector<MMField>* values)
{
    // A reply with no question pending is not applied; the list is freed either way and the
    // controller is free to ask again.
    if (mPendingView && set && values) {
        auto* range = static_cast<MMDataModel*>(set);
        std::vector<int> changed = range->SetControlValue(*values);
        mPendingView->UpdateTheseControls(range, changed);
    }
    mPendingView = nullptr;
    delete values;
}

int MMMainEntryController::GetAllValuesInSet(void* set, std::vector<MMField>* out)
{
    auto* range = static_cast<MMDataModel*>(set);
    // Only a range that sits in one of the slots is read; any other pointer answers 0.
    if (GetItemIndex(range) < 0) return 0;
    range->GetAllValues(out);
    return 1;
}

// ---- Key/value list ----

void MMMainEntryController::ControlFields(MMDataModel* range, std::vector<MMField>* out)
{
    // Only values that are sent give a field, and keywords keep their "*" here.
    for (int j = 0; j < range->GetNumSavedValues(); ++j)
        if (range->EffectiveValue(j) != kMMDocumentDefault)
            out->push_back({range->GetControlName(j, false), range->GetControlSelection(j)});
}

void MMMainEntryController::GetOnePageRangeOuputKV(MMPageRangeModel* pages, std::vector<MMField>* out)
{
    out->push_back({"MMRangeType", "PageRange"});
    // The page range's text goes under the same key a blank uses for its page number.
    out->push_back({"MMBlankPageNumber", pages->GetOuputText()});
    ControlFields(pages, out);
}

void MMMainEntryController::GetOneBlanksOutputKV(MMBlankModel* blank, std::vector<MMField>* out)
{
    out->push_back({"MMRangeType", "Blank"});
    out->push_back({"MMBlankPageNumber", blank->BlankPageNum()});
    // Every location other than Before, kMMBlankNowhere included, is written as "After".
    out->push_back({"MMBlankLocation", blank->BlankPageLocation() == kMMBlankBefore ? "Before" : "After"});
    ControlFields(blank, out);
}

void MMMainEntryController::GetOneCoversOutputKV(MMCoverModel* cover, std::vector<MMField>* out)
{
    out->push_back({"MMRangeType", "Cover"});
    out->push_back({"MMCoverLocation", cover->isFrontCover() ? "Front" : "Back"});
    ControlFields(cover, out);
}

void MMMainEntryController::GetAllFieldsKV(int slot, std::vector<MMField>* out)
{
    if (!out) return;
    // The list is emptied first, so an empty or out-of-range slot leaves it empty.
    out->clear();
    MMDataModel* range = GetNthRange(slot);
    if (!range) return;
    switch (range->GetDataType()) {
    case kMMPageRange:
        GetOnePageRangeOuputKV(static_cast<MMPageRangeModel*>(range), out);
        break;
    case kMMBlank:
        GetOneBlanksOutputKV(static_cast<MMBlankModel*>(range), out);
        break;
    case kMMCover:
        GetOneCoversOutputKV(static_cast<MMCoverModel*>(range), out);
        break;
    default:
        break;
    }
}

void MMMainEntryController::GetFinishingKV(std::vector<MMField>* out)
{
    if (!out) return;
    out->clear();
    out->push_back({"MMSubSetFinishing", TrueFalse(mFinishSeparately)});
}

void MMMainEntryController::GetChaptersOuputKV(std::vector<MMField>* out)
{
    if (!out) return;
    out->clear();
    out->push_back({"MMChapterString", mChapters});
}

int MMMainEntryController::ConvertGlobalToModelIndex(int column, unsigned int mask)
{
    int set = 0;
    // Counts the mask's set bits from bit 0 through the column, so the answer is that column's
    // place among the filled ones, or -1 when none is set.
    for (int bit = 0; bit <= std::min(column, 31); ++bit) set += (mask >> bit) & 1u;
    return set - 1;
}

// ---- Localized texts of the ranges ----

CFStringRef CopyMMLocalizedString(CFStringRef key)
{
    // Null when no controller is alive; callers release a text they get.
    return gTheMainController ? gTheMainController->GetPluginLocalizedString(key) : nullptr;
}

std::string GetDocDefaultString()
{
    CFRef<CFStringRef> text(CopyMMLocalizedString(CFSTR("Document Default")));
    return UTF8Text(text.get());
}

std::string GetPreserveString()
{
    // Only key/value output shows "Preserve Document Setting" for an unsent value; feature
    // comments, and the case with no controller, show "Document Default".
    if (!gTheMainController || gTheMainController->GetOutputFormat() != kMMKeyValueLines) return GetDocDefaultString();
    CFRef<CFStringRef> text(CopyMMLocalizedString(CFSTR("Preserve Document Setting")));
    return UTF8Text(text.get());
}
