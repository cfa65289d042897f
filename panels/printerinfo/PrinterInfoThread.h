// PrinterInfoThread: one refresh of the printer-information pane on a worker thread. It connects
// to the print server at its own copy of the stored address, reads the first device's status
// texts, trays and colorant supplies into a result of its own, reports its progress through the
// pane's handler and ends with 'QvFe' naming its run. It touches no control and nothing the pane
// shows; the pane takes the result after the run's 'QvFe'. Deleting it cancels it: the server
// connection is aborted, so the join never waits for the server.
#pragma once

#include "PrinterInfoRecords.h"
#include "QalThread.h"

#include <Carbon/Carbon.h>
#include <lyr10/lyr10.h>

#include <mutex>
#include <string>

class DeviceColorInfo;
class PrinterInfoProgressHandler;
class Sonatina;
class TrayInfo;

class PrinterInfoThread : public QalThread
{
public:
    // Held at its gate until run().
    PrinterInfoThread(const char* address, PrinterInfoProgressHandler* handler, UInt32 run);
    // Cancels and joins the worker.
    ~PrinterInfoThread() override;

    // Connecting (1), the server query, an error report when the server did not answer (0, 0)
    // or a read after the connect failed (its status, 8) and the run was not cancelled, then 5
    // and the end (0).
    void threadProc(void* argument) override;
    // Later reports answer 1001 and post nothing; the connection in use is aborted, and none is
    // made after.
    void cancelProc() override;
    // 'QvFe' for the run.
    void threadDone(void* argument) override;

    UInt32 Run() const { return mRun; }
    // What the run read; the owner reads it only after joining the worker.
    PrinterInfoResult& Result() { return mResult; }

    // The display records of a server record at index (from 0): the tray's percent rounded, the
    // colorant's localized name, toner level and colour.
    static std::unique_ptr<PDE_TrayInfo> DumpTrayInfo(const TrayInfo& tray, int index);
    static std::unique_ptr<PDE_TonerInfo> DumpColorInfo(const DeviceColorInfo& colorant, int index);

private:
    // Reads the server at host into result; result.connected tells whether it answered, every
    // read included (a failed read leaves result empty).
    void QuerySonatina(const char* host, PrinterInfoResult& result);
    // The first device's texts, trays and colorants into result; false when a read failed (its
    // status in mFailure, 0 when the layer does not tell it). A server without devices answers
    // with nothing.
    bool ReadDevice(Sonatina& connection, PrinterInfoResult& result);
    // The connection for the query, made under the lock that a cancel takes; null once cancelled.
    Sonatina* OpenConnection(const char* host);
    void CloseConnection();
    bool Cancelled();

    std::string mAddress;
    PrinterInfoProgressHandler* mHandler;
    UInt32 mRun;
    PrinterInfoResult mResult;
    std::mutex mLock;
    Sonatina* mConnection;
    bool mCancelled;
    LyricaStatus mFailure;
    // The error report's code: 0 when the connect failed, 8 (processing status) when a read did.
    unsigned long mFailedStep;
};
