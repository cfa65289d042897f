/*
 * Runs one server query on a worker thread and reports its progress through the pane's handler.
 * threadProc calls QuerySonatina, which opens a Sonatina connection and uses ReadDevice to read
 * the first device into mResult. threadProc posts the connecting report first, then the
 * server-done and end reports, with an error report in between when the result is not connected.
 * mLock guards mConnection and mCancelled, which the worker shares with cancelProc: a cancel
 * aborts the open connection, and OpenConnection makes none afterward. mFailure and mFailedStep
 * carry the failing status and step into the error report.
 */
#include "PrinterInfoThread.h"

#include "PrinterInfoFunctions.h"
#include "PrinterInfoProgressHandler.h"

#include "DeviceColorInfo.h"
#include "Diagnostics.h"
#include "Localization.h"
#include "ServerDevice.h"
#include "ServerInfo.h"
#include "Sonatina.h"
#include "TrayInfo.h"

PrinterInfoThread::PrinterInfoThread(const char* address, PrinterInfoProgressHandler* handler, UInt32 run)
    : QalThread(nullptr), mAddress(address ? address : ""), mHandler(handler), mRun(run),
      mConnection(nullptr), mCancelled(false), mFailure(0), mFailedStep(0)
{
}

PrinterInfoThread::~PrinterInfoThread()
{
    cancel();
    // The handler is cleared only after the cancel, because cancelProc still calls through it.
    mHandler = nullptr;
}

void PrinterInfoThread::threadProc(void*)
{
    mHandler->startProgress(kProgressConnecting, nullptr, 0);
    // A failed connect leaves mFailure and mFailedStep at 0, so the report is (0, 0). A failed
    // read clears the result and sets the step to 8, along with the read's status.
    QuerySonatina(mAddress.c_str(), mResult);
    // A cancelled run ends quietly: it was cut short, nothing went wrong.
    if (!mResult.connected && !Cancelled()) mHandler->reportError(UInt16(mFailure), mFailedStep, nullptr, 0);
    // These two reports are posted on every path, whether or not the run was cancelled.
    mHandler->updateProgress(kProgressServerDone, nullptr, 0);
    mHandler->endProgress(0, nullptr, 0);
}

void PrinterInfoThread::cancelProc()
{
    // Holding mLock means OpenConnection cannot create a connection between setting the flag and
    // checking mConnection.
    std::lock_guard<std::mutex> lock(mLock);
    mCancelled = true;
    mHandler->user_cancel();
    // The connection is only aborted here; deleting it is left to the worker's CloseConnection.
    if (mConnection) mConnection->Cancel();
}

void PrinterInfoThread::threadDone(void*)
{
    mHandler->done(mRun);
}

bool PrinterInfoThread::Cancelled()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mCancelled;
}

Sonatina* PrinterInfoThread::OpenConnection(const char* host)
{
    std::lock_guard<std::mutex> lock(mLock);
    // Checked under the lock that cancelProc takes, so after a cancel no connection is made and
    // null is returned.
    if (!mCancelled) mConnection = new Sonatina(host, 0);
    return mConnection;
}

void PrinterInfoThread::CloseConnection()
{
    Sonatina* connection = nullptr;
    {
        // The pointer is taken and cleared under the lock but deleted outside it, so cancelProc
        // never sees a deleted connection.
        std::lock_guard<std::mutex> lock(mLock);
        connection = mConnection;
        mConnection = nullptr;
    }
    delete connection;
}

void PrinterInfoThread::QuerySonatina(const char* host, PrinterInfoResult& result)
{
    Sonatina* connection = OpenConnection(host);
    // Null only after a cancel; the result stays unconnected, and threadProc sends no error
    // report.
    if (!connection) return;
    if (!connection->ConnectToServer(false, false)) {
        CloseConnection();
        return;
    }
    // Set before the reads; a failed read below resets it along with the rest of the result.
    result.connected = true;
    mHandler->updateProgress(kProgressProcessingStatus, nullptr, 0);
    if (!ReadDevice(*connection, result)) {
        // Only a whole answer is shown; the error names the step, so a connection lost while
        // reading is not told as a server that never answered.
        result = PrinterInfoResult{};
        mFailedStep = kProgressProcessingStatus;
    }
    CloseConnection();
}

bool PrinterInfoThread::ReadDevice(Sonatina& connection, PrinterInfoResult& result)
{
    connection.GetLanguages();
    connection.GetEncodings();
    ServerInfo* info = connection.GetServerInfoObject();
    // A missing server info object counts as an answer with nothing read.
    if (!info) return true;
    // The device count, asked as info was made, is a read too: one that failed or that the
    // frameworks refused (beyond their bounds) is no server without devices.
    if (ServerDevice::IsReadFailure(info->GetLastError())) {
        mFailure = info->GetLastError();
        return false;
    }
    if (!info->GetPrettyNames()) {
        mFailure = info->GetLastError();
        return false;
    }
    if (info->CountPrettyNames() <= 0) return true;
    if (Localization* localization = connection.GetLocalizationObject()) {
        localization->OpenSession(0);
        localization->CacheStrings();
    }
    ServerDevice* device = info->FetchDeviceInfo(0);
    if (!device || device->IsLoaded()) return true;
    mFailure = device->ReadFailure();
    // Each step runs only while mFailure is still 0, so the first failing status is the one kept.
    if (mFailure == 0) {
        LyricaStatus status = device->GetMessages(result.status, result.error);
        // A messages status counts only when IsReadFailure classes it as a failure.
        if (ServerDevice::IsReadFailure(status)) mFailure = status;
    }
    if (mFailure == 0) mFailure = device->FetchTrayInfo();
    if (mFailure != 0) return false;
    // The index counts from 0 and stops at kMaxTrays, so an eleventh tray is left out;
    // DumpTrayInfo numbers trays from 1.
    int index = 0;
    for (auto tray = device->TrayInfoBegin();
         tray != device->TrayInfoEnd() && index < PrinterInfoResult::kMaxTrays; ++tray, ++index)
        result.trays.push_back(DumpTrayInfo(**tray, index));
    index = 0;
    for (auto colorant = device->ColorInfoBegin();
         colorant != device->ColorInfoEnd() && index < PrinterInfoResult::kMaxToners; ++colorant, ++index)
        result.toners.push_back(DumpColorInfo(**colorant, index));
    return true;
}

std::unique_ptr<PDE_TrayInfo> PrinterInfoThread::DumpTrayInfo(const TrayInfo& tray, int index)
{
    DebugPrintf("Max Level = %d.  Current Level = %d.", tray.GetMaxLevel(), tray.GetCurrentLevel());
    // Example: current level 37 of maximum 50 gives TrayPercent 74.
    return std::make_unique<PDE_TrayInfo>(tray.GetTrayName(), tray.GetMediaName(), index + 1,
                                          TrayPercent(tray.GetCurrentLevel(), tray.GetMaxLevel()));
}

std::unique_ptr<PDE_TonerInfo> PrinterInfoThread::DumpColorInfo(const DeviceColorInfo& colorant, int)
{
    DebugPrintf("Max Level = %d.  Current Level = %d.", colorant.GetMaxCapacity(),
                colorant.GetCurrentLevel());
    // The colorant's name is looked up twice, once for the QuickDraw colour and once for the
    // display name. A name outside the table gives -1 and the not-found text.
    return std::make_unique<PDE_TonerInfo>(
        GetTonerLevel(colorant.GetCurrentLevel(), colorant.GetMaxCapacity()),
        GetColorIntensity(colorant.GetColorName()), GetLocalizedColorName(colorant.GetColorName()));
}
