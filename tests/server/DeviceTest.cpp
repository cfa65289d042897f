// Device status: trays (count, names, media fallbacks, capacities and levels), colorants, status
// texts, display names and job counts, read as the printer-information panel reads them; server
// answers beyond their bounds; tray and colorant counts below 0 or beyond what the server lists;
// reads that fail (in process and over loopback); tray levels limited with their messages.
#include "ServerTestSupport.h"

#include "Localization.h"
#include "ServerDevice.h"
#include "ServerInfo.h"
#include "Sonatina.h"

#include "LyrTestSupport.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace servertest;
using lyrica::sim::FaultAction;

namespace {

class Device : public ServerTest
{
protected:
    void TearDown() override
    {
        mConnection.reset();
        ServerTest::TearDown();
    }

    // Connects and reads the device as the printer-information panel does: display names, the
    // localization session opened with its texts cached, then the device read in full. timeout in
    // seconds, 0 for the frameworks' cap.
    ServerDevice* Read(const char* host, int device, int timeout = 0)
    {
        mConnection = std::make_unique<Sonatina>(host, timeout);
        if (!mConnection->ConnectToServer(false, false)) return nullptr;
        mConnection->GetLanguages();
        mConnection->GetEncodings();
        ServerInfo* info = mConnection->GetServerInfoObject();
        if (!info || !info->GetPrettyNames()) return nullptr;
        Localization* localization = mConnection->GetLocalizationObject();
        localization->OpenSession(0);
        localization->CacheStrings();
        return info->FetchDeviceInfo(device);
    }

    std::unique_ptr<Sonatina> mConnection;
};

struct TrayRow
{
    std::string name, media, type;
    int capacity, level;
};

std::vector<TrayRow> Trays(const ServerDevice& device)
{
    std::vector<TrayRow> rows;
    for (auto tray = device.TrayInfoBegin(); tray != device.TrayInfoEnd(); ++tray)
        rows.push_back({Text((*tray)->GetTrayName()), Text((*tray)->GetMediaName()),
                        Text((*tray)->GetMediaType()), (*tray)->GetMaxLevel(), (*tray)->GetCurrentLevel()});
    return rows;
}

bool operator==(const TrayRow& a, const TrayRow& b)
{
    return a.name == b.name && a.media == b.media && a.type == b.type && a.capacity == b.capacity &&
           a.level == b.level;
}

void PrintTo(const TrayRow& row, std::ostream* out)
{
    *out << "{" << row.name << ", " << row.media << ", " << row.type << ", " << row.capacity << ", "
         << row.level << "}";
}

TEST_F(Device, TraysTakeTheirTextsTranslatedWithEachMediaFallback)
{
    testing::internal::CaptureStderr();
    ServerDevice* device = Read("korvo.test", 0);
    std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_NE(nullptr, device);
    EXPECT_EQ((std::vector<TrayRow>{
                  // translated name; media translated without context (the context has none)
                  {"Upper tray", "Plain paper", "Paper", 500, 250},
                  // empty media name, no "vidMedia2Name": the framework's tray record; level limited
                  {"Paper drawer", "Glacé", "Carton", 250, 250},
                  // empty media name, then "vidMedia3Name"; no media type; a negative level is 0
                  {"Tray 3", "Enveloppe DL", "unknown", 50, 0},
              }),
              Trays(*device));
    // Each level is read twice on a fresh device: by the fetch and by the refresh.
    const std::string limited = "TrayInfo::SetTrayLevel currentLevel 300 > mMaxCapacity 250, limiting\n";
    const std::string negative = "TrayInfo::SetTrayLevel currentLevel -2 < 0, limiting\n";
    EXPECT_EQ(limited + negative + limited + negative, messages);
    int levelReads = 0;
    for (const std::string& args : Args("ATTR_getAttributeValues"))
        levelReads += args.find("\"vidInput1CurrentLevel\"") != std::string::npos;
    EXPECT_EQ(2, levelReads);
    EXPECT_EQ(1u, Calls("DEV_getTrayInfo").size());
    EXPECT_FALSE(device->IsLoaded());
}

TEST_F(Device, ColorantsKeepTheServersNumbersAndUntranslatedNames)
{
    ServerDevice* device = Read("korvo.test", 0);
    ASSERT_NE(nullptr, device);
    ASSERT_EQ(3, device->GetColorCount());
    struct
    {
        const char* name;
        int capacity, level;
    } expected[] = {{"Cyan", 100, 80}, {"Magenta", 100, -3}, {"Gelb-Grün", -2, -1}};
    int i = 0;
    for (auto color = device->ColorInfoBegin(); color != device->ColorInfoEnd(); ++color, ++i) {
        EXPECT_EQ(expected[i].name, Text((*color)->GetColorName()));
        EXPECT_EQ(expected[i].capacity, (*color)->GetMaxCapacity());
        EXPECT_EQ(expected[i].level, (*color)->GetCurrentLevel());
    }
    EXPECT_EQ(device->GetColorInfo(1), *(device->ColorInfoBegin() + 1));
    int levelReads = 0;
    for (const std::string& args : Args("ATTR_getAttributeValues"))
        levelReads += args.find("\"vidMarkerSupply2Level\"") != std::string::npos;
    EXPECT_EQ(2, levelReads);
    // A refresh reads only the levels again.
    lyrica::sim::ClearJournal();
    device->UpdateDeviceInfo();
    EXPECT_EQ(6u, Calls("ATTR_getAttributeValues").size()); // 3 trays, 3 colorants
    EXPECT_TRUE(Calls("DEV_getTrayInfo").empty());
}

TEST_F(Device, AnswersBeyondTheirBoundsAreCappedAndClamped)
{
    testing::internal::CaptureStderr();
    ServerDevice* device = Read("cases.test", 0);
    std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_NE(nullptr, device);
    ASSERT_EQ(10, device->GetTrayCount()); // 12 listed
    EXPECT_EQ(INT_MAX, device->GetTrayInfo(0)->GetMaxLevel());
    EXPECT_EQ(0, device->GetTrayInfo(0)->GetCurrentLevel());
    EXPECT_NE(std::string::npos, messages.find("currentLevel -2147483648 < 0, limiting"));
    EXPECT_EQ("A4", Text(device->GetTrayInfo(0)->GetMediaName()));
    EXPECT_EQ("unknown", Text(device->GetTrayInfo(9)->GetMediaName()));
    EXPECT_EQ(32, device->GetColorCount()); // "40", 40 listed
    EXPECT_EQ("Spot 32", Text(device->GetColorInfo(31)->GetColorName()));
    EXPECT_EQ(0, device->ReadFailure());
    // What lies past the bounds is never asked for.
    for (const std::string& args : Args("ATTR_getAttributeValues"))
        EXPECT_TRUE(args.find("vidInput11") == std::string::npos &&
                    args.find("vidMarkerColorant33") == std::string::npos)
            << args;
}

// A server listing two trays (keys and tray records) and four colorants, one of its counts
// replaced by the case's answer (a property-list value).
std::string CountsFixture(const char* key, const std::string& answer)
{
    std::string trays, colorants;
    for (int n = 1; n <= 2; ++n)
        trays += "<dict><key>Name</key><string>Tray " + std::to_string(n) +
                 "</string><key>Media</key><string>Plain</string><key>Capacity</key><integer>100</integer>"
                 "<key>Level</key><integer>50</integer></dict>";
    for (const char* name : {"Cyan", "Magenta", "Yellow", "Black"})
        colorants += std::string("<dict><key>Name</key><string>") + name +
                     "</string><key>Capacity</key><integer>100</integer><key>Level</key><integer>60</integer>"
                     "</dict>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Servers</key><array>"
           "<dict><key>Hosts</key><array><string>counts.test</string></array><key>Devices</key><array><dict>"
           "<key>Name</key><string>Counted</string><key>Trays</key><array>" +
           trays + "</array><key>Colorants</key><array>" + colorants + "</array><key>Attributes</key><dict><key>" +
           key + "</key>" + answer + "</dict></dict></array></dict></array></dict></plist>";
}

struct CountCase
{
    const char* name;
    const char* key;
    std::string answer;    // the count as the fixture gives it
    bool unreadable;       // kLyricaErrMalformedAnswer, no record kept
    int trays, colorants; // kept otherwise
};

std::string Integer(long long count)
{
    return "<integer>" + std::to_string(count) + "</integer>";
}

class Count : public Device, public ::testing::WithParamInterface<CountCase>
{
};

// A count that is no whole number (no value at all among them), one below 0, or one that names an
// entry the server does not list, is an answer that can't be read: the fetch ends as a failed read
// does, so nothing stands in for trays or colorants the server never sent, nor are they all hidden
// as if it had counted 0. 0 is a count like any other.
TEST_P(Count, NoNumberBelowZeroOrBeyondWhatTheServerListsIsUnreadable)
{
    const CountCase& c = GetParam();
    std::string error;
    ASSERT_TRUE(lyrica::sim::LoadFixtureData(CountsFixture(c.key, c.answer), &error)) << error;
    ServerDevice* device = Read("counts.test", 0);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(c.unreadable ? LyricaStatus(kLyricaErrMalformedAnswer) : 0, device->ReadFailure());
    EXPECT_EQ(c.trays, device->GetTrayCount());
    EXPECT_EQ(c.colorants, device->GetColorCount());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Count,
    ::testing::Values(CountCase{"TraysBelowZero", "vidInputNumOfTrays", Integer(-1), true, 0, 0},
                      CountCase{"NoTrays", "vidInputNumOfTrays", Integer(0), false, 0, 4},
                      CountCase{"FewerTraysThanListed", "vidInputNumOfTrays", Integer(1), false, 1, 4},
                      CountCase{"EveryTray", "vidInputNumOfTrays", Integer(2), false, 2, 4},
                      CountCase{"OneTrayPastTheList", "vidInputNumOfTrays", Integer(3), true, 0, 0},
                      CountCase{"TraysAtTheLargestCount", "vidInputNumOfTrays", Integer(INT_MAX), true, 0, 0},
                      CountCase{"TraysAsText", "vidInputNumOfTrays", "<string>2</string>", false, 2, 4},
                      CountCase{"TraysWithASign", "vidInputNumOfTrays", "<string> +1</string>", false, 1, 4},
                      CountCase{"TraysNotANumber", "vidInputNumOfTrays", "<string>abc</string>", true, 0, 0},
                      CountCase{"TraysEmpty", "vidInputNumOfTrays", "<string></string>", true, 0, 0},
                      CountCase{"TraysInHex", "vidInputNumOfTrays", "<string>0x4</string>", true, 0, 0},
                      CountCase{"TraysWithWords", "vidInputNumOfTrays", "<string>2 trays</string>", true, 0, 0},
                      CountCase{"TraysNoValue", "vidInputNumOfTrays", "<array/>", true, 0, 0},
                      CountCase{"ColorantsBelowZero", "vidMarkerColorantNumOfColorants", Integer(-5), true, 0, 0},
                      CountCase{"NoColorants", "vidMarkerColorantNumOfColorants", Integer(0), false, 2, 0},
                      CountCase{"FewerColorantsThanListed", "vidMarkerColorantNumOfColorants", Integer(3), false, 2,
                                3},
                      CountCase{"EveryColorant", "vidMarkerColorantNumOfColorants", Integer(4), false, 2, 4},
                      CountCase{"OneColorantPastTheList", "vidMarkerColorantNumOfColorants", Integer(5), true, 0, 0},
                      CountCase{"ColorantsAtTheLargestCount", "vidMarkerColorantNumOfColorants", Integer(INT_MAX),
                                true, 0, 0},
                      CountCase{"ColorantsNotANumber", "vidMarkerColorantNumOfColorants", "<string>abc</string>",
                                true, 0, 0},
                      CountCase{"ColorantsNumberThenText", "vidMarkerColorantNumOfColorants", "<string>4x</string>",
                                true, 0, 0},
                      CountCase{"ColorantsNoValue", "vidMarkerColorantNumOfColorants", "<array/>", true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A count the server does not have at all is no answer that can't be read: it lists none.
TEST_F(Device, ACountKeyTheServerLacksCountsNone)
{
    std::string error;
    ASSERT_TRUE(lyrica::sim::LoadFixtureData(CountsFixture("vidInputNumOfTrays", Integer(2)), &error)) << error;
    FailWith("ATTR_getAttributeValues", kLyricaErrNoValue, "vidMarkerColorantNumOfColorants");
    ServerDevice* device = Read("counts.test", 0);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(0, device->ReadFailure());
    EXPECT_EQ(2, device->GetTrayCount());
    EXPECT_EQ(0, device->GetColorCount());
}

// A tray the server answers no key of is still listed by its tray record: its stand-ins show, the
// media from the record.
TEST_F(Device, ATrayListedOnlyByItsRecordIsRead)
{
    std::string error;
    ASSERT_TRUE(lyrica::sim::LoadFixtureData(CountsFixture("vidInputNumOfTrays", Integer(2)), &error)) << error;
    for (const char* key : {"vidInput2Name", "vidInput2MaxCapacity", "vidInput2CurrentLevel", "vidInput2MediaName",
                            "vidMedia2Name", "vidInput2MediaType"})
        FailWith("ATTR_getAttributeValues", kLyricaErrNoValue, key);
    ServerDevice* device = Read("counts.test", 0);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(0, device->ReadFailure());
    EXPECT_EQ((std::vector<TrayRow>{{"Tray 1", "Plain", "unknown", 100, 50}, {"unknown", "Plain", "unknown", 0, 0}}),
              Trays(*device));
}

TEST_F(Device, NoTraysStillAsksForTheTrayRecordsAndAnEmptyRecordListGivesUnknownMedia)
{
    ServerDevice* none = Read("cases.test", 1);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none->GetTrayCount());
    EXPECT_EQ(0, none->GetColorCount());
    EXPECT_EQ(1u, Calls("DEV_getTrayInfo").size());

    lyrica::sim::ClearJournal();
    lyrtest::AddRule(FaultAction::Empty, "DEV_getTrayInfo");
    ServerDevice* device = Read("korvo.test", 0);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ("unknown", Text(device->GetTrayInfo(1)->GetMediaName()));
    EXPECT_EQ("Enveloppe DL", Text(device->GetTrayInfo(2)->GetMediaName()));
}

TEST_F(Device, StatusTextsAreCutAt255AndLeftAloneOnFailure)
{
    ServerDevice* device = Read("korvo.test", 0);
    ASSERT_NE(nullptr, device);
    char status[256], error[256];
    ASSERT_EQ(0, device->GetMessages(status, error));
    EXPECT_EQ("Prêt à imprimer", MacRomanText(status));
    EXPECT_EQ("Toner bas", MacRomanText(error));

    ServerDevice* noisy = Read("cases.test", 1);
    ASSERT_NE(nullptr, noisy);
    char longStatus[300];
    std::memset(longStatus, '#', sizeof longStatus);
    ASSERT_EQ(0, noisy->GetMessages(longStatus, error));
    EXPECT_EQ(std::string(255, 'S'), std::string(longStatus)); // 330 sent
    EXPECT_EQ('#', longStatus[256]);                           // nothing written past 256 bytes
    EXPECT_EQ("Errör", MacRomanText(error));

    FailWith("DEV_getMessages", kLyricaErrNoSuchDevice);
    std::strcpy(status, "kept");
    std::strcpy(error, "kept too");
    EXPECT_NE(0, noisy->GetMessages(status, error));
    EXPECT_STREQ("kept", status);
    EXPECT_STREQ("kept too", error);
}

struct ReadFaultCase
{
    const char* name;
    const char* host; // korvo.test in process, loop.test over loopback (real time)
    FaultAction action;
    const char* call;
    const char* key; // "" for any
    int occurrence;
    LyricaStatus status; // of a Status rule
};

class ReadFault : public Device, public ::testing::WithParamInterface<ReadFaultCase>
{
};

// A read that fails ends the fetch with its status: the device keeps no record, so nothing stands
// in for what the server never said, and reads nothing more.
TEST_P(ReadFault, EndsTheFetchWithItsStatusAndKeepsNothing)
{
    const ReadFaultCase& c = GetParam();
    lyrica::sim::FaultRule rule;
    rule.call = c.call;
    rule.key = c.key;
    rule.occurrence = c.occurrence;
    rule.action = c.action;
    rule.status = c.status;
    lyrica::sim::AddFaultRule(rule);
    ServerDevice* device = nullptr;
    // A silent server: the read waits for its time cap, virtual in process and 1 s over loopback.
    RunWaitingOnClock([&] { device = Read(c.host, 0, 1); });
    ASSERT_NE(nullptr, device);

    // The failed read is the device's last: nothing is asked after it.
    std::vector<lyrica::sim::JournalEntry> journal = lyrica::sim::Journal();
    auto isRead = [](const lyrica::sim::JournalEntry& entry) {
        return entry.call == "ATTR_getAttributeValues" || entry.call == "DEV_getTrayInfo";
    };
    auto last = std::find_if(journal.rbegin(), journal.rend(), isRead);
    ASSERT_NE(journal.rend(), last);
    EXPECT_EQ(c.call, last->call);
    EXPECT_TRUE(ServerDevice::IsReadFailure(LyricaStatus(last->status))) << last->args;
    EXPECT_EQ(1, std::count_if(journal.begin(), journal.end(), [&](const lyrica::sim::JournalEntry& entry) {
                  return isRead(entry) && ServerDevice::IsReadFailure(LyricaStatus(entry.status));
              }));
    EXPECT_EQ(LyricaStatus(last->status), device->ReadFailure());
    EXPECT_EQ(0, device->GetTrayCount());
    EXPECT_EQ(0, device->GetColorCount());
    // A refresh asks nothing and answers the failure.
    lyrica::sim::ClearJournal();
    EXPECT_EQ(device->ReadFailure(), device->UpdateDeviceInfo());
    EXPECT_EQ(device->ReadFailure(), device->FetchTrayInfo());
    EXPECT_TRUE(Calls("ATTR_getAttributeValues").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadFault,
    ::testing::Values(
        // After the colorant count: the first colorant's name.
        ReadFaultCase{"Drop", "korvo.test", FaultAction::Drop, "ATTR_getAttributeValues", "", 2, 0},
        ReadFaultCase{"Reset", "korvo.test", FaultAction::Reset, "ATTR_getAttributeValues", "", 2, 0},
        ReadFaultCase{"Silence", "korvo.test", FaultAction::Silence, "ATTR_getAttributeValues", "", 2, 0},
        ReadFaultCase{"CloseAfter", "korvo.test", FaultAction::CloseAfter, "ATTR_getAttributeValues", "", 2, 0},
        ReadFaultCase{"LoopbackDrop", "loop.test", FaultAction::Drop, "ATTR_getAttributeValues", "", 2, 0},
        ReadFaultCase{"LoopbackReset", "loop.test", FaultAction::Reset, "ATTR_getAttributeValues", "", 2, 0},
        ReadFaultCase{"LoopbackSilence", "loop.test", FaultAction::Silence, "ATTR_getAttributeValues", "", 2, 0},
        ReadFaultCase{"LoopbackCloseAfter", "loop.test", FaultAction::CloseAfter, "ATTR_getAttributeValues", "",
                      2, 0},
        // Among the trays, after every colorant was read.
        ReadFaultCase{"ATrayCount", "korvo.test", FaultAction::Drop, "ATTR_getAttributeValues",
                      "vidInputNumOfTrays", 0, 0},
        ReadFaultCase{"TheTrayRecords", "korvo.test", FaultAction::Drop, "DEV_getTrayInfo", "", 0, 0},
        ReadFaultCase{"AMediaType", "korvo.test", FaultAction::Status, "ATTR_getAttributeValues",
                      "vidInput3MediaType", 0, LyricaStatus(kLyricaErrMalformedAnswer)},
        // A level of the refresh that follows the fetch.
        ReadFaultCase{"ARefreshedLevel", "korvo.test", FaultAction::Drop, "ATTR_getAttributeValues",
                      "vidMarkerSupply2Level", 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Device, DisplayNamesJobCountsAndDeviceIndexes)
{
    mConnection = std::make_unique<Sonatina>("korvo.test", 0);
    ASSERT_TRUE(mConnection->ConnectToServer(false, false));
    ServerInfo* info = mConnection->GetServerInfoObject();
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(2, info->GetNumberOfDevices());
    EXPECT_EQ(1u, Calls("DEV_getNumDevices").size()); // asked once, at construction
    EXPECT_EQ(-1, info->CountPrettyNames());
    EXPECT_EQ(nullptr, info->GetPrettyNameIndex(0));
    ASSERT_TRUE(info->GetPrettyNames());
    EXPECT_EQ(2, info->CountPrettyNames());
    EXPECT_EQ("Korvo C5000 Précis", MacRomanText(info->GetPrettyNameIndex(0)));
    EXPECT_STREQ("Korvo Mono", info->GetPrettyNameIndex(1));
    EXPECT_EQ(nullptr, info->GetPrettyNameIndex(2));
    EXPECT_EQ(nullptr, info->GetPrettyNameIndex(-1));

    lyrica::sim::ClearJournal();
    EXPECT_EQ(nullptr, info->FetchDeviceInfo(2));
    EXPECT_EQ(nullptr, info->FetchDeviceInfo(-1));
    EXPECT_TRUE(lyrica::sim::Journal().empty());

    EXPECT_EQ(4, info->GetNumberOfJobs());
    EXPECT_EQ(4, info->GetNumberOfJobs());
    EXPECT_EQ(1u, Calls("JOBM_openSession").size());
    FailWith("JOBM_getNumJobs", kLyricaErrNoValue);
    EXPECT_EQ(0, info->GetNumberOfJobs());
    mConnection.reset();
    EXPECT_EQ(1u, Calls("JOBM_closeSession").size());
}

TEST_F(Device, AFailedDeviceCountIsAskedAgain)
{
    FailWith("DEV_getNumDevices", kLyricaErrNoValue, "", 1);
    mConnection = std::make_unique<Sonatina>("korvo.test", 0);
    ASSERT_TRUE(mConnection->ConnectToServer(false, false));
    ServerInfo* info = mConnection->GetServerInfoObject();
    EXPECT_EQ(kLyricaErrNoValue, info->GetLastError()); // the count's, for the caller to tell
    EXPECT_EQ(nullptr, info->FetchDeviceInfo(0));
    EXPECT_EQ(2, info->GetNumberOfDevices());
    EXPECT_EQ(0, info->GetLastError());
    EXPECT_NE(nullptr, info->FetchDeviceInfo(0));
}

struct LevelCase
{
    const char* name;
    int capacity, level, stored;
    const char* message;
};

class TrayLevel : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P(TrayLevel, ALevelOutsideTheTrayIsLimitedAndSaidOnStandardError)
{
    const LevelCase& c = GetParam();
    TrayInfo tray(CFStringCreateWithCString(nullptr, "Tray", kCFStringEncodingASCII), nullptr, nullptr,
                  c.capacity);
    testing::internal::CaptureStderr();
    tray.SetTrayLevel(c.level);
    EXPECT_EQ(c.message, testing::internal::GetCapturedStderr());
    EXPECT_EQ(c.stored, tray.GetCurrentLevel());
    tray.SetMediaName(CFStringCreateWithCString(nullptr, "Bond", kCFStringEncodingASCII));
    tray.SetMediaName(CFStringCreateWithCString(nullptr, "Vellum", kCFStringEncodingASCII));
    EXPECT_EQ("Vellum", Text(tray.GetMediaName()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrayLevel,
    ::testing::Values(LevelCase{"AboveCapacity", 100, 150, 100,
                                "TrayInfo::SetTrayLevel currentLevel 150 > mMaxCapacity 100, limiting\n"},
                      LevelCase{"Negative", 100, -2, 0,
                                "TrayInfo::SetTrayLevel currentLevel -2 < 0, limiting\n"},
                      LevelCase{"NegativeCapacityStoresNothing", -3, 5, 0,
                                "TrayInfo::SetTrayLevel currentLevel 5 > mMaxCapacity -3, limiting\n"},
                      LevelCase{"Full", 100, 100, 100, ""}, LevelCase{"Empty", 0, 0, 0, ""},
                      LevelCase{"Within", 100, 42, 42, ""}),
    [](const auto& info) { return std::string(info.param.name); });

using DeviceDeathTest = Device;

TEST_F(DeviceDeathTest, AnIndexOutsideTheRecordsIsAProgrammingError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ServerDevice* device = Read("korvo.test", 0);
    ASSERT_NE(nullptr, device);
    EXPECT_DEATH(device->GetTrayInfo(-1), "ServerDevice:[0-9]+: failed assertion `index >= 0'");
    EXPECT_DEATH(device->GetTrayInfo(3), "ServerDevice:[0-9]+: failed assertion `index < mTrays.size\\(\\)'");
    EXPECT_DEATH(device->GetColorInfo(3),
                 "ServerDevice:[0-9]+: failed assertion `index < mDeviceColors.size\\(\\)'");
}

} // namespace
