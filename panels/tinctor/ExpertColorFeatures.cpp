#include "ExpertColorFeatures.h"

#include "ExpertColorFeaturesThread.h"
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

#include <atomic>

namespace {

// Run numbers of every hub of the process, so that a 'QvFe' of an earlier hub's run never
// passes for the current one's.
std::atomic<UInt32> sLastRun{0};

// The PPD's output-profile options that stand for the media's own profile and the server's.
constexpr char kMediaDefinedProfile[] = "DEFAULT_MEDIA";
constexpr char kServerDefaultProfile[] = "QvOutProfileDEF";

// A device link's name in the application text encoding into the buffer (256 bytes); null when
// there is none or it can't be converted.
const char* LinkName(CFStringRef name, char* buffer)
{
    return name && CFStringGetCString(name, buffer, 256, GetApplicationTextEncoding()) ? buffer : nullptr;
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
      mBuildPending(false),
      mRun(0),
      mRGBLinkName{},
      mCMYKLinkName{}
{
    if (!ppd) {
        QalAssert(true, "ExpertColorFeatures : ppd = NULL", __FILE__, __LINE__);
        mError = kTinctorPPDInitErr;
        return;
    }
    if ((mError = verifyExpertColor(ppd)) != kTinctorNoErr) {
        QalAssert(true, "ExpertColorFeatures : verifyExpertColor failed!", __FILE__, __LINE__);
        return;
    }
    mPaneList = new TinctorPaneItemList(ppd);
    updateTinctorSettings(ppd, twoWay, server, refresh);
}

ExpertColorFeatures::~ExpertColorFeatures()
{
    CancelRun();
    delete mPaneList;
    delete mExpertList;
    mHandler = nullptr;
}

unsigned long ExpertColorFeatures::verifyExpertColor(QalPPD* ppd)
{
    TinctorPPDItemList list(ppd, true);
    return list.isValid() ? kTinctorNoErr : list.getTinctorErr();
}

void ExpertColorFeatures::updateTinctorSettings(QalPPD* ppd, bool twoWay, const char* server, bool refresh)
{
    if (ppd) setPPD(ppd);
    setServerName(twoWay ? server : nullptr);
    if (!refresh) return;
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
    CancelRun();
    DropServerRun();
    mPPD = ppd;
    resetFeatures();
    getDeviceLinkInfo();
}

void ExpertColorFeatures::setServerName(const char* server)
{
    CancelRun();
    DropServerRun();
    mServerName.reset();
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
    if (mServerName) return AdoptList(new TinctorBIDIItemList(mPPD, mServerName->c_str(), mHandler, mDeviceLink));
    return AdoptList(new TinctorPPDItemList(mPPD, true));
}

TinctorItemList* ExpertColorFeatures::AdoptList(TinctorItemList* list)
{
    resetFeatures();
    mError = kTinctorNoErr;
    mErrorDetail = {};
    mExpertList = list;
    if (list->isValid()) return list;
    // A PPD list's error was known when the features were made; a server's is the refresh's.
    if (auto* server = dynamic_cast<TinctorBIDIItemList*>(list)) {
        mError = list->getTinctorErr();
        mErrorDetail = platform::CFRef<CFStringRef>::Retained(server->getTinctorErrDetail());
    }
    resetFeatures();
    return nullptr;
}

void ExpertColorFeatures::DropServerRun()
{
    if (!mServerRun) return;
    mServerRun.reset();
    mBuildPending = false;
}

TinctorBIDIItemList* ExpertColorFeatures::ServerList() const
{
    return dynamic_cast<TinctorBIDIItemList*>(mExpertList);
}

void ExpertColorFeatures::resetFeatures()
{
    delete mExpertList;
    mExpertList = nullptr;
    mExpertCursor = nullptr;
}

OSStatus ExpertColorFeatures::getExpertColorFeaturesAsync(TinctorProgressHandler* handler)
{
    CancelRun();
    mError = kTinctorNoErr;
    mErrorDetail = {};
    if (handler) mHandler = handler;
    if (mHandler) mHandler->reset();
    resetFeatures();
    mRun = ++sLastRun;
    mBuildPending = true;
    mServerRun = mServerName ? std::make_unique<TinctorServerData>(mServerName->c_str(), mHandler, mDeviceLink)
                             : nullptr;
    mThread = new ExpertColorFeaturesThread(this, mHandler, mRun, mServerRun.get());
    if (!mThread->Created() || mThread->run() != 0) {
        delete mThread;
        mThread = nullptr;
        mBuildPending = false;
        mServerRun.reset();
        mError = kTinctorMemoryErr;
        if (mHandler) mHandler->postFinished(mRun);
    }
    return noErr;
}

void ExpertColorFeatures::CancelRun()
{
    if (!mThread) return;
    mThread->cancel();
    const bool completed = mThread->completed();
    delete mThread;
    mThread = nullptr;
    if (completed) return;
    mBuildPending = false;
    mServerRun.reset();
}

OSStatus ExpertColorFeatures::cancelExpertColorFeaturesAsync()
{
    CancelRun();
    return noErr;
}

bool ExpertColorFeatures::isBusy() const
{
    return mThread && mThread->isBusy();
}

void ExpertColorFeatures::FinishRun()
{
    if (isBusy()) return;
    CancelRun();
    if (!mBuildPending) return;
    mBuildPending = false;
    if (mServerRun)
        AdoptList(new TinctorBIDIItemList(mPPD, std::move(mServerRun)));
    else
        AdoptList(new TinctorPPDItemList(mPPD, true));
}

TinctorItemList* ExpertColorFeatures::getExpertColorFeatures()
{
    FinishRun();
    return isBusy() ? nullptr : mExpertList;
}

unsigned long ExpertColorFeatures::getTinctorErr()
{
    FinishRun();
    if (mError != kTinctorNoErr) return mError;
    return mExpertList && !isBusy() ? mExpertList->getTinctorErr() : kTinctorNoErr;
}

void ExpertColorFeatures::setProgressHandler(TinctorProgressHandler* handler)
{
    if (handler == mHandler) return;
    // A run reports through the handler it started with.
    if (isBusy()) CancelRun();
    mHandler = handler;
}

void ExpertColorFeatures::resetCursors()
{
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
    // Items without a summary line are passed over.
    for (cursor = cursor ? TinctorItemList::NextItem(cursor) : list->FirstItem(); cursor;
         cursor = TinctorItemList::NextItem(cursor)) {
        CFStringRef itemTitle = nullptr, itemValue = nullptr;
        if (!cursor->getFeatureSummaryInfo(itemTitle, itemValue, enabled)) continue;
        CFStringAppend(title, itemTitle);
        CFStringAppend(value, itemValue);
        CFRelease(itemTitle);
        CFRelease(itemValue);
        return true;
    }
    return false;
}

bool ExpertColorFeatures::getExpertColorFeatureInfo(CFMutableStringRef title, CFMutableStringRef value,
                                                    bool& enabled)
{
    return NextSummaryLine(getExpertColorFeatures(), mExpertCursor, title, value, enabled);
}

bool ExpertColorFeatures::getTinctorPaneFeatureInfo(CFMutableStringRef title, CFMutableStringRef value,
                                                    bool& enabled)
{
    return NextSummaryLine(mPaneList, mPaneCursor, title, value, enabled);
}

int ExpertColorFeatures::getPostscriptFeatureData(TinctorItem* item, unsigned char* buffer, int size)
{
    if (!item) return 0;
    auto* twin = dynamic_cast<TinctorBIDIItem*>(item);
    if (!twin) return item->getFeaturePostScript(buffer, size);
    if (!twin->isSpecialBidiKeyword()) return TwinPostScript(twin, buffer, size);
    if (twin->getKeywordIndex() == kQvOutProfileIndex && mPPD && mPPD->GetControls()) {
        PPDXPopupControl* own = mPPD->GetControls()->FindPopup(gTinctorKeywords[kQvOutProfileIndex], true);
        if (own && own->ItemPosition(kMediaDefinedProfile) && own->ItemPosition(kServerDefaultProfile) &&
            (own->IsKeywordSelected(kMediaDefinedProfile) || own->IsKeywordSelected(kServerDefaultProfile)))
            return TinctorPPDItem(own).getFeaturePostScript(buffer, size);
    }
    return item->getFeaturePostScript(buffer, size);
}

int ExpertColorFeatures::TwinPostScript(TinctorItem* twin, unsigned char* buffer, int size)
{
    TinctorBIDIItemList* list = ServerList();
    const int index = ExpertColorKeywords::findTinctorKeywordIdx(twin->getFeatureKeyword());
    PPDXPopupControl* own = list && index > 0 ? list->getIndexPPDControl(index) : nullptr;
    if (!own) {
        QalAssert(true, "getPostscriptFeatureData getting bidi ps!!!!!!", __FILE__, __LINE__);
        return 0;
    }
    // The PPD's code for the server's choice; the PPD popup itself keeps its value.
    TinctorPPDItem item(own);
    const unsigned long kept = item.getValue();
    const unsigned long chosen = item.getValueByKeyword(twin->getValueKeyword());
    if (chosen == 0) {
        QalAssert(true, "getPostscriptFeatureData bidi feature not found. Using defaults !!!!!!", __FILE__, __LINE__);
        return item.getFeaturePostScript(buffer, size);
    }
    item.setValue(chosen);
    const int answer = item.getFeaturePostScript(buffer, size);
    item.setValue(kept);
    return answer;
}

const char* ExpertColorFeatures::RGBSeparationDeviceLinkExists(TinctorItem* source, TinctorItem* output)
{
    TinctorBIDIItemList* list = ServerList();
    if (!list || !source || !output) return nullptr;
    return LinkName(list->RGBDeviceLinkExists(dynamic_cast<TinctorPPDItem*>(source), dynamic_cast<TinctorPPDItem*>(output)),
                    mRGBLinkName);
}

const char* ExpertColorFeatures::CYMKSimulationDeviceLinkExists(TinctorItem* simulation, TinctorItem* output)
{
    TinctorBIDIItemList* list = ServerList();
    if (!list || !simulation || !output) return nullptr;
    return LinkName(list->CMYKDeviceLinkExists(dynamic_cast<TinctorPPDItem*>(simulation),
                                               dynamic_cast<TinctorPPDItem*>(output)),
                    mCMYKLinkName);
}
