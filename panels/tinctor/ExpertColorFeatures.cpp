#include "ExpertColorFeatures.h"

#include "ExpertColorFeaturesThread.h"
#include "TinctorErrors.h"
#include "TinctorItemList.h"
#include "TinctorProgressHandler.h"

#include "Diagnostics.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDX/QalPPD.h"

#include <atomic>

namespace {

// Run numbers of every hub of the process, so that a 'QvFe' of an earlier hub's run never
// passes for the current one's.
std::atomic<UInt32> sLastRun{0};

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
      mRun(0)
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
    mPPD = ppd;
    resetFeatures();
    getDeviceLinkInfo();
}

void ExpertColorFeatures::setServerName(const char* server)
{
    CancelRun();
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
    mError = kTinctorNoErr;
    resetFeatures();
    // The server-backed list comes with the server layer; until then every refresh reads the PPD.
    mExpertList = new TinctorPPDItemList(mPPD, true);
    if (!mExpertList->isValid()) resetFeatures();
    return mExpertList;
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
    if (handler) mHandler = handler;
    if (mHandler) mHandler->reset();
    resetFeatures();
    mRun = ++sLastRun;
    mBuildPending = true;
    mThread = new ExpertColorFeaturesThread(this, mHandler, mRun);
    if (!mThread->Created() || mThread->run() != 0) {
        delete mThread;
        mThread = nullptr;
        mBuildPending = false;
        mError = kTinctorMemoryErr;
        if (mHandler) mHandler->postFinished(mRun);
    }
    return noErr;
}

void ExpertColorFeatures::CancelRun()
{
    if (!mThread) return;
    mThread->cancel();
    if (!mThread->completed()) mBuildPending = false;
    delete mThread;
    mThread = nullptr;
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
    refreshFeatures();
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
    return item ? item->getFeaturePostScript(buffer, size) : 0;
}
