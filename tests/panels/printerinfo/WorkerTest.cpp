// The worker against the test servers: what one run reads into its result, the progress events
// and the end it posts, the error told with a beep and an alert (a server that does not answer the
// connect, or stops answering after it), the limits on trays and colorants, the requests a
// refresh makes (the sample server's and at the bounds), and a run on a hung server cancelled at
// once.
#include "PrinterInfoProgressHandler.h"
#include "PrinterInfoTestSupport.h"
#include "PrinterInfoThread.h"

#include "BidiStrings.h"
#include "CFText.h"
#include "PanelCommand.h"
#include "UI_ChasingArrows.h"

#include <lyr10/LyricaSimulation.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace printerinfo_test;
using panel_test::Text;

class WorkerTest : public ::testing::Test
{
protected:
    WorkerTest()
    {
        PrinterInfoBundle();
        Rect place = MakeRect(220, 20, 236, 270);
        CreateUserPaneControl(mDialog.window, &place, kControlSupportsEmbedding, &mBusyPlace);
        ControlID id{'arro', 1};
        SetControlID(mBusyPlace, &id);
        mHandler = std::make_unique<PrinterInfoProgressHandler>(mDialog.window, nullptr);
        // The pane's part: it takes the 'QvFe' of its run.
        static const EventTypeSpec kCommand = {kEventClassCommand, kEventCommandProcess};
        InstallWindowEventHandler(mDialog.window, TakeFinish, 1, &kCommand, this, nullptr);
        mLog = std::make_unique<EventLog>(mDialog.window);
    }

    // Runs a worker on the host to its end (the handler reset first, as the pane does): the events
    // it posted handled, the result its. The virtual clock moves only while a call waits for an
    // answer a fault rule holds back (a silent server's time cap).
    PrinterInfoResult Run(const std::string& host)
    {
        mHandler->reset();
        PrinterInfoThread worker(host.c_str(), mHandler.get(), ++mRun);
        const UInt64 taken = toolbox::CommandsTaken(kPanelCommandFinished);
        EXPECT_EQ(worker.run(), 0);
        EXPECT_TRUE(AwaitFinishAdvancing(taken)) << "no 'QvFe' from " << host;
        worker.join();
        return std::move(worker.Result());
    }

    // The run's error was told once: a beep and one alert with these texts (keys of "BidiStrings").
    static void ExpectToldOnce(CFStringRef message, CFStringRef explanation)
    {
        EXPECT_EQ(toolbox::BeepCount(), 1);
        std::vector<toolbox::ModalWindowRecord> alerts = toolbox::ModalWindows();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].texts,
                  (std::vector<std::string>{panel_test::Adopt(CopyBidiString(message)),
                                            panel_test::Adopt(CopyBidiString(explanation))}));
    }

    static OSStatus TakeFinish(EventHandlerCallRef, EventRef event, void* test)
    {
        auto* self = static_cast<WorkerTest*>(test);
        return IsPanelCommandFrom(event, self->mHandler.get(), self->mRun) ? OSStatus(noErr)
                                                                           : OSStatus(eventNotHandledErr);
    }

    panel_test::ToolboxScope mToolbox;
    ServerScope mServers;
    panel_test::Dialog mDialog{kPaneBounds};
    ControlRef mBusyPlace = nullptr;
    std::unique_ptr<PrinterInfoProgressHandler> mHandler;
    std::unique_ptr<EventLog> mLog;
    UInt32 mRun = 0;
};

std::vector<std::string> TrayLines(const PrinterInfoResult& result)
{
    std::vector<std::string> lines;
    for (const auto& tray : result.trays)
        lines.push_back(std::to_string(tray->GetIndex()) + " " + Text(tray->GetTrayName()) + " (" +
                        Text(tray->GetMediaName()) + ") " + std::to_string(tray->GetLevel()));
    return lines;
}

std::vector<std::string> TonerLines(const PrinterInfoResult& result)
{
    std::vector<std::string> lines;
    for (const auto& toner : result.toners)
        lines.push_back(Text(toner->GetTonerName()) + " " + std::to_string(toner->GetLevel()) + " " +
                        std::to_string(toner->GetColorIntensity()));
    return lines;
}

TEST_F(WorkerTest, ReadsTheFirstDeviceIntoDisplayRecords)
{
    PrinterInfoResult result = Run("info.test");
    EXPECT_TRUE(result.connected);
    EXPECT_STREQ(result.status, "Ready");
    EXPECT_STREQ(result.error, "");
    // Rounded percent; no capacity is 0; a level above the capacity is the whole tray.
    EXPECT_EQ(TrayLines(result),
              (std::vector<std::string>{"1 Tray 1 (Plain Paper) 75", "2 Tray 2 (Letterhead) 0",
                                        "3 Tray 3 (Transparency) 100", "4 Tray 4 (Heavy) 5"}));
    // Names and colours from the colorant table; no capacity is an unknown level.
    EXPECT_EQ(TonerLines(result),
              (std::vector<std::string>{"C 72 273", "M 45 137", "Y 8 69", "K -2 33", "N/F 50 -1"}));
    EXPECT_EQ(mLog->events(), (std::vector<std::string>{"start 1", "update 8", "update 5", "end 0", "QvFe"}));
    EXPECT_EQ(toolbox::BeepCount(), 0);
    EXPECT_TRUE(toolbox::ModalWindows().empty());
    EXPECT_FALSE(Visible(mHandler->indicator()->arrows()));
}

TEST_F(WorkerTest, AnErrorTextComesWithTheStatus)
{
    PrinterInfoResult result = Run("jam.test");
    EXPECT_STREQ(result.status, "Printing");
    EXPECT_STREQ(result.error, "Paper jam in tray 2");
    EXPECT_EQ(TonerLines(result), (std::vector<std::string>{"K 100 33"}));
}

TEST_F(WorkerTest, AnUnreachableServerIsToldWithABeepAndAnAlert)
{
    OKAnswerer answerer;
    PrinterInfoResult result = Run("nowhere.test");
    EXPECT_FALSE(result.connected);
    EXPECT_TRUE(result.trays.empty());
    EXPECT_TRUE(result.toners.empty());
    EXPECT_EQ(mLog->events(),
              (std::vector<std::string>{"start 1", "error 0 0", "update 5", "end 0", "QvFe"}));
    ExpectToldOnce(CFSTR("IP_NOT_CONFIG"), CFSTR("PRESS_OKAY"));
}

struct ReadFaultCase
{
    const char* name;
    const char* host; // info.test in process, loop.test over loopback
    lyrica::sim::FaultAction action;
    LyricaStatus status; // of a Status rule
};
std::ostream& operator<<(std::ostream& out, const ReadFaultCase& c)
{
    return out << c.name;
}

class ReadFaultTest : public WorkerTest, public ::testing::WithParamInterface<ReadFaultCase>
{
};

// The second attribute read, the first colorant's name after the colorant count, fails: the run
// ends with that read's error, told as a connection lost after the connect (not as an address
// that is not set), and shows nothing of the device (no empty toners, no "unknown" trays).
TEST_P(ReadFaultTest, AReadThatFailsEndsTheRunWithItsError)
{
    const ReadFaultCase& c = GetParam();
    lyrica::sim::FaultRule rule;
    rule.call = "ATTR_getAttributeValues";
    rule.occurrence = 2;
    rule.action = c.action;
    rule.status = c.status;
    lyrica::sim::AddFaultRule(rule);
    OKAnswerer answerer;
    PrinterInfoResult result = Run(c.host);

    std::vector<lyrica::sim::JournalEntry> reads;
    for (const lyrica::sim::JournalEntry& entry : lyrica::sim::Journal())
        if (entry.call == "ATTR_getAttributeValues") reads.push_back(entry);
    ASSERT_GE(reads.size(), 2u);
    EXPECT_NE(reads[1].args.find("vidMarkerColorant1Value"), std::string::npos) << reads[1].args;
    ASSERT_NE(reads[1].status, 0);
    // Nothing more is asked of the device once a read failed.
    EXPECT_EQ(reads.size(), 2u);

    EXPECT_FALSE(result.connected);
    EXPECT_TRUE(result.trays.empty());
    EXPECT_TRUE(result.toners.empty());
    EXPECT_STREQ(result.status, "");
    const std::string error = "error " + std::to_string(UInt16(reads[1].status)) + " 8";
    EXPECT_EQ(mLog->events(),
              (std::vector<std::string>{"start 1", "update 8", error, "update 5", "end 0", "QvFe"}));
    ExpectToldOnce(CFSTR("CONNECTION_LOST"), CFSTR("PRESS_REFRESH"));
}

// A silent server over loopback costs the worker's connection its time cap (20 seconds of real
// time); the server suite reads a device from one with a short cap.
INSTANTIATE_TEST_SUITE_P(
    Faults, ReadFaultTest,
    ::testing::Values(ReadFaultCase{"Drop", "info.test", lyrica::sim::FaultAction::Drop, 0},
                      ReadFaultCase{"Reset", "info.test", lyrica::sim::FaultAction::Reset, 0},
                      ReadFaultCase{"Silence", "info.test", lyrica::sim::FaultAction::Silence, 0},
                      ReadFaultCase{"CloseAfter", "info.test", lyrica::sim::FaultAction::CloseAfter, 0},
                      ReadFaultCase{"MalformedAnswer", "info.test", lyrica::sim::FaultAction::Status,
                                    LyricaStatus(kLyricaErrMalformedAnswer)},
                      ReadFaultCase{"LoopbackDrop", "loop.test", lyrica::sim::FaultAction::Drop, 0},
                      ReadFaultCase{"LoopbackReset", "loop.test", lyrica::sim::FaultAction::Reset, 0},
                      ReadFaultCase{"LoopbackCloseAfter", "loop.test", lyrica::sim::FaultAction::CloseAfter, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A key the server does not have is an answer, not a failure: its stand-in shows.
TEST_F(WorkerTest, AKeyTheServerLacksIsNoFailure)
{
    lyrica::sim::FaultRule rule;
    rule.call = "ATTR_getAttributeValues";
    rule.key = "vidMarkerColorant1Value";
    rule.status = kLyricaErrNoValue;
    lyrica::sim::AddFaultRule(rule);
    PrinterInfoResult result = Run("info.test");
    EXPECT_TRUE(result.connected);
    EXPECT_EQ(result.trays.size(), 4u);
    EXPECT_EQ(TonerLines(result).front(), "N/F 72 -1");
    EXPECT_EQ(toolbox::BeepCount(), 0);
}

// The device count, the display names and the status texts are reads too: a server that stops
// answering there, or answers a count beyond the frameworks' bounds, is no server without
// devices; each is told as a lost connection, with the read's status.
TEST_F(WorkerTest, FailedCountNamesOrStatusTextsEndTheRun)
{
    using lyrica::sim::FaultAction;
    const struct
    {
        const char* call;
        FaultAction action;
        long long count;   // of a Count rule
        LyricaStatus told; // 0: the layer does not tell it
    } cases[] = {
        {"DEV_getNumDevices", FaultAction::Count, 100000, kLyricaErrAnswerTooLarge},
        {"DEV_getNumDevices", FaultAction::Oversize, 0, kLyricaErrAnswerTooLarge},
        {"DEV_getPrettyDeviceNameList", FaultAction::Drop, 0, 0},
        {"DEV_getMessages", FaultAction::Drop, 0, kLyricaErrDisconnected},
    };
    OKAnswerer answerer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        lyrica::sim::ClearFaultRules();
        lyrica::sim::FaultRule rule;
        rule.call = c.call;
        rule.action = c.action;
        rule.count = c.count;
        lyrica::sim::AddFaultRule(rule);
        mLog->clear();
        toolbox::ClearRecords();
        PrinterInfoResult result = Run("info.test");
        EXPECT_FALSE(result.connected);
        EXPECT_TRUE(result.trays.empty());
        EXPECT_TRUE(result.toners.empty());
        // Code 8: the status read failed, after the connect.
        EXPECT_EQ(mLog->events(), (std::vector<std::string>{"start 1", "update 8",
                                                            "error " + std::to_string(UInt16(c.told)) + " 8",
                                                            "update 5", "end 0", "QvFe"}));
        ExpectToldOnce(CFSTR("CONNECTION_LOST"), CFSTR("PRESS_REFRESH"));
    }
}

TEST_F(WorkerTest, AServerWithoutDevicesAnswersWithNothingToShow)
{
    PrinterInfoResult result = Run("empty.test");
    EXPECT_TRUE(result.connected);
    EXPECT_TRUE(result.trays.empty());
    EXPECT_TRUE(result.toners.empty());
    EXPECT_EQ(mLog->events(), (std::vector<std::string>{"start 1", "update 8", "update 5", "end 0", "QvFe"}));
    EXPECT_TRUE(toolbox::ModalWindows().empty());
}

TEST_F(WorkerTest, AtMostTenTraysAndSevenColorants)
{
    PrinterInfoResult result = Run("many.test");
    ASSERT_EQ(result.trays.size(), 10u);
    EXPECT_EQ(Text(result.trays[9]->GetTrayName()), "Tray 10");
    EXPECT_EQ(TonerLines(result), (std::vector<std::string>{"N/F 10 -1", "N/F 20 -1", "R 30 205", "G 40 341",
                                                            "B 50 409", "C 60 273", "M 70 137"}));
}

// A server as large as the frameworks and the server layer allow: 64 devices, the first with 10
// trays (each with an empty media name, a media name of its own and a type: four texts to
// translate) and 32 colorants, serving no locale the panel asks for (each translation then reopens
// the localization session and asks three times).
std::string ServerAtTheBounds()
{
    std::string devices, trays, colorants, attributes;
    for (int n = 1; n <= 10; ++n) {
        const std::string number = std::to_string(n);
        trays += "<dict><key>Name</key><string>Tray " + number +
                 "</string><key>MediaType</key><string>Plain</string><key>Capacity</key><integer>100</integer>"
                 "<key>Level</key><integer>50</integer></dict>";
        attributes += "<key>vidInput" + number + "MediaName</key><string></string><key>vidMedia" + number +
                      "Name</key><string>Paper " + number + "</string>";
    }
    for (int n = 1; n <= 32; ++n)
        colorants += "<dict><key>Name</key><string>ATTR_VPMCV9</string><key>Capacity</key><integer>100</integer>"
                     "<key>Level</key><integer>" + std::to_string(n) + "</integer></dict>";
    devices = "<dict><key>Name</key><string>Printer 1</string><key>Trays</key><array>" + trays +
              "</array><key>Colorants</key><array>" + colorants + "</array><key>Attributes</key><dict>" +
              attributes + "</dict></dict>";
    for (int n = 2; n <= 64; ++n)
        devices += "<dict><key>Name</key><string>Printer " + std::to_string(n) + "</string></dict>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Servers</key><array><dict>"
           "<key>Hosts</key><array><string>bounds.test</string></array><key>Devices</key><array>" +
           devices +
           "</array><key>Localization</key><dict><key>DefaultLocale</key><string>fr_FR</string>"
           "<key>Locales</key><array><string>fr_FR</string></array><key>Served</key><array>"
           "<string>fr_FR</string></array></dict></dict></array></dict></plist>";
}

// The requests of a run that go to the server, each bounded by the connection's time cap (20
// seconds: the worker sets no time-out of its own); the calls the frameworks answer locally are
// left out.
size_t ServerRequests()
{
    static const std::set<std::string> kLocal = {"INIT_setTimeout", "INIT_handleIsValid", "INIT_disconnectFromServer",
                                                 "INIT_abortConnection", "NB_checkTicket", "NB_block", "NB_cancel",
                                                 "NB_destroy", "lyrica_unload"};
    size_t requests = 0;
    for (const lyrica::sim::JournalEntry& entry : lyrica::sim::Journal())
        requests += kLocal.count(entry.call) == 0;
    return requests;
}

// A server slow on every answer keeps a refresh for its requests one after the other, so the
// longest a refresh takes is its requests times the cap. The printer-information README gives
// these numbers and the rule they follow (14 + 2 a device + 4 a colorant + at most 27 a tray):
// 76 requests for the sample server, 540 at the bounds. A change that asks more must say so there.
TEST_F(WorkerTest, ARefreshMakesTheRequestsItsReadmeCounts)
{
    std::string error;
    ASSERT_TRUE(lyrica::sim::LoadFixture(testsupport::SourcePath("samples/server/korvo.plist"), &error)) << error;
    lyrica::sim::ClearJournal();
    PrinterInfoResult sample = Run("korvo-c7000.test");
    EXPECT_EQ(sample.trays.size(), 4u);
    EXPECT_EQ(ServerRequests(), 14u + 2 * 1 + 4 * 4 + 44); // 4 trays: 25 attribute reads, 19 look-ups

    ASSERT_TRUE(lyrica::sim::LoadFixtureData(ServerAtTheBounds(), &error)) << error;
    lyrica::sim::ClearJournal();
    PrinterInfoResult bounds = Run("bounds.test");
    EXPECT_TRUE(bounds.connected);
    EXPECT_EQ(bounds.trays.size(), 10u);
    EXPECT_EQ(Text(bounds.trays[9]->GetMediaName()), "Paper 10");
    EXPECT_EQ(ServerRequests(), 14u + 2 * 64 + 4 * 32 + 27 * 10);
}

TEST_F(WorkerTest, EndingARunOnAHungServerIsAtOnceAndQuiet)
{
    OKAnswerer answerer;
    {
        PrinterInfoThread worker("hung.test", mHandler.get(), ++mRun);
        ASSERT_EQ(worker.run(), 0);
        ASSERT_TRUE(AwaitWaitingCall());
        // Deleting the worker aborts the call it waits in; the clock never moves.
    }
    mHandler->DropPendingEvents();
    toolbox::RunUntilIdle();
    EXPECT_EQ(lyrica::sim::WaitingCalls(), 0u);
    // It reported its start and the connection, then ended without an error; the reports that
    // were still queued left the busy indicator hidden.
    EXPECT_EQ(mLog->events(), (std::vector<std::string>{"start 1", "update 8", "QvFe"}));
    EXPECT_EQ(toolbox::BeepCount(), 0);
    EXPECT_TRUE(toolbox::ModalWindows().empty());
    EXPECT_FALSE(Visible(mHandler->indicator()->arrows()));

    // The next run on the same handler reports as usual.
    Run("info.test");
    EXPECT_EQ(mLog->events(), (std::vector<std::string>{"start 1", "update 8", "QvFe", "start 1", "update 8",
                                                        "update 5", "end 0", "QvFe"}));
}

TEST_F(WorkerTest, ACancelledRunConnectsNoMore)
{
    PrinterInfoThread worker("info.test", mHandler.get(), ++mRun);
    worker.cancelProc();
    ASSERT_EQ(worker.run(), 0);
    worker.join();
    EXPECT_FALSE(worker.Result().connected);
    for (const lyrica::sim::JournalEntry& entry : lyrica::sim::Journal())
        EXPECT_NE(entry.call, "INIT_connect");
}

} // namespace
