/*
 * Implements the Expert Color hub. It builds the expert item list either from the PPD model or
 * from the print server, at once or through a numbered run on a worker thread, and answers
 * summary, PostScript and device-link queries from that list. A run only fills mServerRun; the
 * main thread builds or updates the list in FinishRun once the thread is no longer busy. For this
 * reason getExpertColorFeatures, getTinctorErr, StartSummary and the update calls run FinishRun
 * first. CancelRun, DropServerRun and resetFeatures bring the hub back to having no thread, no
 * pending server data and no list. Each adoption moves the user's choices between the PPD's and
 * the server's popups through ServerChoices and records which side holds them in mServerChoices.
 */
#include "ExpertColorFeatures.h"

#include "ExpertColorFeaturesThread.h"
#include "ExpertColorRules.h"
#include "MediaProfileChoice.h"
#include "OptionSpellings.h"
#include "ServerChoices.h"
#include "TinctorBIDIItem.h"
#include "TinctorBIDIItemList.h"
#include "TinctorErrors.h"
#include "TinctorItemList.h"
#include "TinctorKeywords.h"
#include "TinctorProgressHandler.h"
#include "TinctorServerData.h"

#include "Diagnostics.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <Platform/Clock.h>
#include <Platform/CFRef.h>

#include <atomic>
#include <optional>
#include <vector>

namespace {

// Run numbers of every hub of the process, so that a 'QvFe' of an earlier hub's run never
// passes for the current one's.
std::atomic<UInt32> sLastRun{0};

// A device link's name in the application text encoding, whole, kept in text; null when there is
// none or it can't be converted.
const char* LinkName(CFStringRef name, std::string& text)
{
    if (!name) return nullptr;
    const CFStringEncoding encoding = GetApplicationTextEncoding();
    // The buffer holds the encoding's maximum byte count for the name's length, plus one for the
    // terminator, so CFStringGetCString can copy the whole name or fail.
    std::vector<char> buffer(size_t(CFStringGetMaximumSizeForEncoding(CFStringGetLength(name), encoding)) + 1);
    if (!CFStringGetCString(name, buffer.data(), CFIndex(buffer.size()), encoding)) return nullptr;
    // The name is copied into the caller's string so the returned pointer outlives the local
    // buffer; it stays valid until that string is next written.
    text = buffer.data();
    return text.c_str();
}

// The popup's code at an option; the popup itself keeps its value.
int CodeAt(PPDXPopupControl* popup, unsigned long value, unsigned char* buffer, int size)
{
    TinctorPPDItem item(popup);
    const unsigned long kept = item.getValue();
    // The popup is moved to the requested option only long enough to produce its code, then
    // restored, so its visible choice is unchanged.
    item.setValue(value);
    const int answer = item.getFeaturePostScript(buffer, size);
    item.setValue(kept);
    return answer;
}

} // namespace

ExpertColorFeatures::ExpertColorFeatures(QalPPD* ppd, bool twoWay, const char* server, bool refresh, bool async,
                                         TinctorProgressHandler* handler)
    : mExpertList(nullptr),
      mPaneList(nullptr),
      mPPD(nullptr),
      mExpertCursor(nullptr),
      mPaneCursor(nullptr),
      mThread(nullptr),
      mHandler(handler),
      mError(kTinctorNoErr),
      mAsync(async),
      mDeviceLink(false),
      mPending(Pending::kNone),
      mRun(0),
      mRefreshed(false),
      mServerChoices(true),
      mUpdateError(kTinctorNoErr)
{
    // On a missing model or an invalid PPD list the constructor returns early with mError set. No
    // pane list is built and mPPD stays null.
    if (!ppd) {
        QalAssert(true, "ExpertColorFeatures : ppd = NULL", __FILE__, __LINE__);
        mError = kTinctorPPDInitErr;
        return;
    }
    if ((mError = verifyExpertColor(ppd)) != kTinctorNoErr) {
        QalAssert(true, "ExpertColorFeatures : verifyExpertColor failed!", __FILE__, __LINE__);
        return;
    }
    // Built only after the PPD proved valid. updateTinctorSettings then stores the model, reads
    // the device-link flag and may start the first refresh.
    mPaneList = new TinctorPaneItemList(ppd);
    updateTinctorSettings(ppd, twoWay, server, refresh);
}

ExpertColorFeatures::~ExpertColorFeatures()
{
    // The run is ended before the lists are deleted, since its thread was given a pointer to this
    // hub.
    CancelRun();
    delete mPaneList;
    delete mExpertList;
    mHandler = nullptr;
}

unsigned long ExpertColorFeatures::verifyExpertColor(QalPPD* ppd)
{
    // A throwaway list built only to test validity; its error code is the answer.
    TinctorPPDItemList list(ppd, true);
    return list.isValid() ? kTinctorNoErr : list.getTinctorErr();
}

void ExpertColorFeatures::updateTinctorSettings(QalPPD* ppd, bool twoWay, const char* server, bool refresh)
{
    // A null model keeps the stored one. setServerName runs in every case, so a one-way setting
    // clears the name.
    if (ppd) setPPD(ppd);
    setServerName(twoWay ? server : nullptr);
    if (!refresh) return;
    // Async mode goes through getExpertColorFeaturesAsync, which itself builds at once without a
    // server name; otherwise the list is built here on the main thread.
    if (mAsync)
        getExpertColorFeaturesAsync(nullptr);
    else
        refreshFeatures();
}

void ExpertColorFeatures::setPPD(QalPPD* ppd)
{
    if (!ppd) {
        QalAssert(true, "setPPD ppd = NULL", __FILE__, __LINE__);
        return;
    }
    // A run and any unbuilt server data belong to the old model, so both are dropped before the
    // model changes.
    CancelRun();
    DropServerRun();
    mPPD = ppd;
    mRefreshed = false;
    resetFeatures();
    // The flag is passed to every server list and run built afterwards.
    getDeviceLinkInfo();
}

void ExpertColorFeatures::setServerName(const char* server)
{
    CancelRun();
    DropServerRun();
    mServerName.reset();
    mRefreshed = false;
    // Unlike setPPD, a null name leaves the current expert list in place; only a real name drops
    // it.
    if (!server) return;
    mServerName = server;
    resetFeatures();
}

bool ExpertColorFeatures::getDeviceLinkInfo()
{
    PPDXControls* controls = mPPD ? mPPD->GetControls() : nullptr;
    mDeviceLink = controls && controls->FindSpecialOption("*DeviceLink", true) != nullptr;
    return mDeviceLink;
}

TinctorItemList* ExpertColorFeatures::refreshFeatures()
{
    resetFeatures();
    // Marked before building, so RefreshedFor holds even when the server build fails.
    mRefreshed = true;
    if (!mServerName) return ServePPDList();
    // The lambda builds the server list synchronously on this thread, talking to the server;
    // AdoptServerList takes ownership of it.
    return AdoptServerList(
        [this] { return new TinctorBIDIItemList(mPPD, mServerName->c_str(), mHandler, mDeviceLink); });
}

std::unique_ptr<TinctorItemList> ExpertColorFeatures::AdoptPPDList()
{
    // While the server's popups hold the latest choices, they are copied to the PPD's popups
    // first, so the PPD list starts from what the user chose.
    if (mServerChoices) ServerChoices::ToPPD(mPPD);
    auto list = std::make_unique<TinctorPPDItemList>(mPPD, true);
    // An invalid list returns before mServerChoices changes, so the record still points at the
    // server popups.
    if (!list->isValid()) return nullptr;
    ExpertColorRules(list.get()).Run();
    mServerChoices = false;
    return list;
}

TinctorItemList* ExpertColorFeatures::ServePPDList()
{
    resetFeatures();
    // A PPD list's error was known when the features were made.
    mError = kTinctorNoErr;
    mErrorDetail = {};
    // Ownership passes to the raw mExpertList, which resetFeatures deletes; a null answer leaves
    // no list.
    mExpertList = AdoptPPDList().release();
    return mExpertList;
}

TinctorItemList* ExpertColorFeatures::AdoptServerList(const std::function<TinctorBIDIItemList*()>& build)
{
    resetFeatures();
    mError = kTinctorNoErr;
    mErrorDetail = {};
    // Taken before the build, which may put a new output-profile popup where a server's list starts.
    std::optional<ServerChoices::PPDChoices> latest;
    // Captured only when the PPD's popups hold the latest choices; otherwise the server popups
    // already hold them.
    if (!mServerChoices) latest = ServerChoices::TakeFromPPD(mPPD);
    std::unique_ptr<TinctorBIDIItemList> list(build());
    // On failure the error and its detail stay for getTinctorErr and getTinctorErrDetail; the
    // detail is retained because the list is freed on return.
    if (!list->isValid()) {
        mError = list->getTinctorErr();
        mErrorDetail = platform::CFRef<CFStringRef>::Retained(list->getTinctorErrDetail());
        // Meanwhile the job goes with the PPD's own features.
        mStandIn = AdoptPPDList();
        return nullptr;
    }
    // The captured choices reach the new server popups only after a successful build.
    if (latest) ServerChoices::ToServer(mPPD, *latest);
    ExpertColorRules(list.get()).Run();
    mServerChoices = true;
    mExpertList = list.release();
    return mExpertList;
}

bool ExpertColorFeatures::adoptModelsServerList()
{
    if (!mServerName || !mPPD) return false;
    // Built over the popups the model has, it leaves the PPD's own popups as they are.
    std::unique_ptr<TinctorBIDIItemList> list = TinctorBIDIItemList::FromModel(mPPD, mServerName->c_str(), mDeviceLink);
    // The candidate is checked before anything is cancelled, so a failure changes nothing.
    if (!list->isValid()) return false;
    CancelRun();
    mPending = Pending::kNone;
    mServerRun.reset();
    mRefreshed = false;
    // The lambda hands over the list already built. mRefreshed stays false because nothing was
    // fetched.
    return AdoptServerList([&list] { return list.release(); }) != nullptr;
}

void ExpertColorFeatures::DropServerRun()
{
    // Without server data there is nothing a later FinishRun could build, so the pending mark is
    // left alone.
    if (!mServerRun) return;
    mServerRun.reset();
    mPending = Pending::kNone;
}

TinctorBIDIItemList* ExpertColorFeatures::ServerList() const
{
    // Null for a PPD list or no list; callers use this to tell a server-backed list apart.
    return dynamic_cast<TinctorBIDIItemList*>(mExpertList);
}

void ExpertColorFeatures::resetFeatures()
{
    // The expert cursor is cleared because it may point into the deleted list. The pane cursor
    // stays because the pane list is not touched.
    delete mExpertList;
    mExpertList = nullptr;
    mStandIn.reset();
    mExpertCursor = nullptr;
}

OSStatus ExpertColorFeatures::getExpertColorFeaturesAsync(TinctorProgressHandler* handler)
{
    CancelRun();
    mPending = Pending::kNone;
    mServerRun.reset();
    mError = kTinctorNoErr;
    mErrorDetail = {};
    // A null handler keeps the stored one.
    if (handler) mHandler = handler;
    if (mHandler) mHandler->reset();
    resetFeatures();
    mRefreshed = true;
    if (!mServerName) {
        // The PPD alone needs no worker.
        mRun = ++sLastRun;
        ServePPDList();
        if (mHandler) mHandler->postFinished(mRun);
        return noErr;
    }
    // The hub keeps ownership of the server data; the thread only gets its raw pointer.
    mServerRun = std::make_unique<TinctorServerData>(mServerName->c_str(), mHandler, mDeviceLink);
    StartRun(Pending::kRefresh);
    return noErr;
}

unsigned long ExpertColorFeatures::updateExpertColorFeatures()
{
    // A run that ended is taken first, so the update works on the newest list.
    FinishRun();
    TinctorBIDIItemList* list = ServerList();
    if (!list) return kTinctorSessionErr;
    // Synchronous mode refreshes the list in place and answers its error directly.
    if (!mAsync) return list->refreshSonatinaData();
    CancelRun();
    mUpdateError = kTinctorNoErr;
    if (mHandler) mHandler->reset();
    // Reads the same server the list was built from; FinishRun later merges the result into the
    // existing list.
    mServerRun = std::make_unique<TinctorServerData>(list->getServerName().c_str(), mHandler, mDeviceLink);
    StartRun(Pending::kUpdate);
    return kTinctorNoErr;
}

unsigned long ExpertColorFeatures::takeUpdateError()
{
    // A finished Update run is merged first, so the error read next is that run's.
    FinishRun();
    const unsigned long error = mUpdateError;
    mUpdateError = kTinctorNoErr;
    return error;
}

void ExpertColorFeatures::StartRun(Pending pending)
{
    // Numbers come from the process-wide counter, so a 'QvFe' carrying an older number can be told
    // apart.
    mRun = ++sLastRun;
    mPending = pending;
    mThread = new ExpertColorFeaturesThread(this, mRun, mServerRun.get());
    // On success the thread is left running; a failed creation and a nonzero run() answer both
    // fall through to cleanup.
    if (mThread->Created() && mThread->run() == 0) return;
    delete mThread;
    mThread = nullptr;
    mPending = Pending::kNone;
    mServerRun.reset();
    // The failure goes where the request's kind is read: takeUpdateError for an update,
    // getTinctorErr for a refresh. The 'QvFe' still goes out so the pane stops waiting.
    if (pending == Pending::kUpdate)
        mUpdateError = kTinctorMemoryErr;
    else
        mError = kTinctorMemoryErr;
    if (mHandler) mHandler->postFinished(mRun);
}

void ExpertColorFeatures::CancelRun()
{
    if (!mThread) return;
    mThread->cancel();
    // Read before the thread is deleted. A completed run keeps mPending and mServerRun for
    // FinishRun; only a run cut short loses its data.
    const bool completed = mThread->completed();
    delete mThread;
    mThread = nullptr;
    if (completed) return;
    mPending = Pending::kNone;
    mServerRun.reset();
}

OSStatus ExpertColorFeatures::cancelExpertColorFeaturesAsync()
{
    CancelRun();
    return noErr;
}

void ExpertColorFeatures::FinishForCommit()
{
    // Only a refresh leaves the job without expert features; an Update run keeps the list, so it
    // is not waited for.
    if (mPending == Pending::kRefresh && isBusy()) {
        // With kCommitWait 5.0, a run still busy 5 seconds after this call is cancelled and
        // replaced by the PPD's list.
        platform::clock::WaitUntil(platform::clock::Now() + kCommitWait, [this] { return !isBusy(); });
        if (isBusy()) {
            CancelRun();
            // ServePPDList also clears the error, so the commit goes out with the PPD's list.
            ServePPDList();
            // The pane waits for the run's end.
            if (mHandler) mHandler->postFinished(mRun);
        }
    }
    // A run that ended before or during the wait is taken here.
    FinishRun();
}

bool ExpertColorFeatures::isBusy() const
{
    return mThread && mThread->isBusy();
}

void ExpertColorFeatures::FinishRun()
{
    // Nothing happens while the worker is busy, so callers see the state from before the run, such
    // as a null list during a refresh.
    if (isBusy()) return;
    // For a run that ended, this only joins and frees the thread; because it completed, mPending
    // and mServerRun survive for the steps below.
    CancelRun();
    const Pending pending = mPending;
    mPending = Pending::kNone;
    if (pending == Pending::kRefresh && mServerRun) {
        // The worker's data move into a new list built on this thread.
        AdoptServerList([this] { return new TinctorBIDIItemList(mPPD, std::move(mServerRun)); });
    } else if (pending == Pending::kUpdate && mServerRun) {
        TinctorBIDIItemList* list = ServerList();
        // With no server list to merge into, the update reports a session error.
        mUpdateError = list ? list->AdoptServerData(std::move(mServerRun)) : kTinctorSessionErr;
        // Reset so the data never outlive this step, whether or not the list took them.
        mServerRun.reset();
    }
}

TinctorItemList* ExpertColorFeatures::getExpertColorFeatures()
{
    FinishRun();
    return mExpertList;
}

TinctorItemList* ExpertColorFeatures::JobFeatures() const
{
    return mExpertList ? mExpertList : mStandIn.get();
}

void ExpertColorFeatures::ApplyRules()
{
    if (TinctorItemList* list = JobFeatures()) ExpertColorRules(list).Run();
}

bool ExpertColorFeatures::RefreshedFor(bool twoWay, const char* server) const
{
    // With twoWay false, RefreshedFor(false, "srv") is true after a PPD refresh and false after
    // one for any server.
    if (!twoWay) server = nullptr;
    return mRefreshed && (server ? mServerName && *mServerName == server : !mServerName);
}

bool ExpertColorFeatures::TakeOverRefresh(bool twoWay, const char* server, TinctorProgressHandler* handler)
{
    if (!RefreshedFor(twoWay, server)) return false;
    // A new handler is reset so it starts with clean progress; the stored one keeps its own.
    if (handler && handler != mHandler) handler->reset();
    // A running refresh switches handlers inside the thread. If handOver refuses, the run is
    // treated as ended and taken below.
    if (mThread && mPending == Pending::kRefresh && mThread->handOver(handler)) {
        mHandler = handler;
        return true;
    }
    FinishRun();
    // A cancelled run left nothing to take.
    if (!mExpertList && mError == kTinctorNoErr) return false;
    mHandler = handler;
    // Reposting the run's own number lets a pane that was hidden at the first 'QvFe' finish now.
    if (mHandler) mHandler->postFinished(mRun);
    return true;
}

unsigned long ExpertColorFeatures::getTinctorErr()
{
    FinishRun();
    // The hub's own error, from a failed build or a failed start, takes precedence over the
    // list's.
    if (mError != kTinctorNoErr) return mError;
    return mExpertList ? mExpertList->getTinctorErr() : kTinctorNoErr;
}

void ExpertColorFeatures::setProgressHandler(TinctorProgressHandler* handler)
{
    if (handler == mHandler) return;
    // A run reports through the handler it started with, also after it cleared its busy mark.
    CancelRun();
    mHandler = handler;
}

void ExpertColorFeatures::StartSummary()
{
    FinishRun();
    // Both walks restart at their lists' first items.
    mExpertCursor = nullptr;
    mPaneCursor = nullptr;
}

bool ExpertColorFeatures::NextSummaryLine(TinctorItemList* list, TinctorItem*& cursor, CFMutableStringRef title,
                                          CFMutableStringRef value, bool& enabled)
{
    if (!list) {
        QalAssert(true, "getExpertColorFeatureInfo mExpertColorFeaturesList = NULL", __FILE__, __LINE__);
        return false;
    }
    const bool expert = list != mPaneList;
    // Items without a summary line are passed over.
    for (cursor = cursor ? TinctorItemList::NextItem(cursor) : list->FirstItem(); cursor;
         cursor = TinctorItemList::NextItem(cursor)) {
        CFStringRef itemTitle = nullptr, itemValue = nullptr;
        if (expert ? !ExpertSummaryLine(cursor, itemTitle, itemValue, enabled)
                   : !cursor->getFeatureSummaryInfo(itemTitle, itemValue, enabled))
            continue;
        // The line is appended to the caller's strings; the item's own strings are released here.
        CFStringAppend(title, itemTitle);
        CFStringAppend(value, itemValue);
        CFRelease(itemTitle);
        CFRelease(itemValue);
        return true;
    }
    return false;
}

bool ExpertColorFeatures::ExpertSummaryLine(TinctorItem* item, CFStringRef& title, CFStringRef& value, bool& enabled)
{
    // A feature the job goes without has no line.
    if (getPostscriptFeatureData(item, nullptr, 0) == 0) return false;
    // Only a PPD popup's code at its current option is named by that option; twin-at-PPD and own
    // items give their own line.
    const Sent sent = WhatIsSent(item);
    if (sent.kind != Sent::kPPD) return item->getFeatureSummaryInfo(title, value, enabled);
    enabled = item->isEnabled();
    TinctorPPDItem ppd(sent.popup);
    // name owns the created string and gives it to the caller only on success, so each failure
    // path frees it.
    platform::CFRef<CFStringRef> name(CreateApplicationString(ppd.getNthItemName(int(sent.value))));
    if (!name || !item->getFeatureDisplayName(title)) return false;
    value = name.release();
    return true;
}

bool ExpertColorFeatures::getExpertColorFeatureInfo(CFMutableStringRef title, CFMutableStringRef value,
                                                    bool& enabled)
{
    return NextSummaryLine(JobFeatures(), mExpertCursor, title, value, enabled);
}

bool ExpertColorFeatures::getTinctorPaneFeatureInfo(CFMutableStringRef title, CFMutableStringRef value,
                                                    bool& enabled)
{
    return NextSummaryLine(mPaneList, mPaneCursor, title, value, enabled);
}

ExpertColorFeatures::Sent ExpertColorFeatures::WhatIsSent(TinctorItem* item)
{
    // Items that are not server twins are sent as themselves.
    auto* twin = dynamic_cast<TinctorBIDIItem*>(item);
    if (!twin) return {Sent::kOwn, nullptr, 0};
    // A twin of a PPD feature maps to the PPD popup with the same keyword index; an index of 0 or
    // less has no popup.
    if (!twin->isSpecialBidiKeyword()) {
        TinctorBIDIItemList* list = ServerList();
        const int index = ExpertColorKeywords::findTinctorKeywordIdx(twin->getFeatureKeyword());
        PPDXPopupControl* own = list && index > 0 ? list->getIndexPPDControl(index) : nullptr;
        if (!own) {
            QalAssert(true, "getPostscriptFeatureData getting bidi ps!!!!!!", __FILE__, __LINE__);
            return {Sent::kNothing, nullptr, 0};
        }
        TinctorPPDItem ppd(own);
        // A matching option sends the PPD popup's code at it; otherwise the popup's current value
        // is sent, and the summary names it.
        if (unsigned long option = FindOption(&ppd, twin->getValueKeyword())) return {Sent::kTwinAtPPD, own, option};
        QalAssert(true, "getPostscriptFeatureData bidi feature not found. Using defaults !!!!!!", __FILE__, __LINE__);
        return {Sent::kPPD, own, ppd.getValue()};
    }
    // The output-profile twin defers to the PPD popup only while that popup's choice is below
    // kOutputProfile.
    if (twin->getKeywordIndex() == kQvOutProfileIndex) {
        MediaProfileChoice choice(mPPD);
        if (choice.offered() && choice.current() < MediaProfileChoice::kOutputProfile)
            return {Sent::kPPD, choice.popup(), static_cast<unsigned long>(choice.current())};
    }
    return {Sent::kOwn, nullptr, 0};
}

int ExpertColorFeatures::getPostscriptFeatureData(TinctorItem* item, unsigned char* buffer, int size)
{
    if (!item) return 0;
    const Sent sent = WhatIsSent(item);
    switch (sent.kind) {
    case Sent::kOwn:
        return item->getFeaturePostScript(buffer, size);
    case Sent::kNothing:
        return 0;
    default:
        // Both PPD kinds write the popup's code at the chosen option without moving the popup.
        return CodeAt(sent.popup, sent.value, buffer, size);
    }
}

const char* ExpertColorFeatures::RGBSeparationDeviceLinkExists(TinctorItem* source, TinctorItem* output)
{
    TinctorBIDIItemList* list = ServerList();
    // Device links are asked only of a server-backed list.
    if (!list || !source || !output) return nullptr;
    // dynamic_cast gives null for an item that is not a PPD item. The name found is copied into
    // mRGBLinkName, which the next call overwrites.
    return LinkName(list->RGBDeviceLinkExists(dynamic_cast<TinctorPPDItem*>(source), dynamic_cast<TinctorPPDItem*>(output)),
                    mRGBLinkName);
}

const char* ExpertColorFeatures::CYMKSimulationDeviceLinkExists(TinctorItem* simulation, TinctorItem* output)
{
    TinctorBIDIItemList* list = ServerList();
    if (!list || !simulation || !output) return nullptr;
    // Same as the RGB case, with the simulation item and mCMYKLinkName.
    return LinkName(list->CMYKDeviceLinkExists(dynamic_cast<TinctorPPDItem*>(simulation),
                                               dynamic_cast<TinctorPPDItem*>(output)),
                    mCMYKLinkName);
}
