// The server's colour keywords carried into a PPD model as "Bidi" popups: placed in the colour
// roll-down ("JxTinctor" or "JxColor") in the server's order, read back through the model's query
// interface, created once and reconciled after, kept by the model's save and restore, and nothing
// made without a session or a model.
#include "ServerTestSupport.h"

#include "Localization.h"
#include "ServerInfo.h"
#include "Sonatina.h"
#include "StTinctorToPPDManager.h"
#include "TinctorSession.h"

#include "PPDParseSupport.h"
#include "PPDTestSupport.h"
#include "PanelInputs.h"

#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDQuery/PPDXQuery.h"
#include "PPDX/QalPPD.h"
#include "Settings.h"

using namespace servertest;

namespace {

// A PPD whose colour page holds the roll-down group (none for an empty name) with one popup of
// the PPD's own.
std::string ColourPPD(const std::string& group)
{
    std::string text =
        panel_test::PPDHeader("KORVO.PPD") + panel_test::PropertyPage("QvPPColor", "QvColorPane");
    if (!group.empty()) text += panel_test::RollDown(group, "Colour", "QvColorPane");
    return text +
           "*%QalFlags *QvColorMode: Setup\n"
           "*%QalGroup *QvColorMode: " +
           (group.empty() ? "QvColorPane" : group) +
           "\n"
           "*OpenUI *QvColorMode/Color Mode: PickOne\n"
           "*DefaultQvColorMode: CMYK\n"
           "*QvColorMode CMYK/CMYK: \"cmyk\"\n"
           "*QvColorMode Gray/Gray: \"gray\"\n"
           "*CloseUI: *QvColorMode\n";
}

struct Popup
{
    std::string display, defaultKeyword, parent;
    std::vector<std::pair<std::string, std::string>> items; // keyword, display name
    SInt32 value;
    bool operator==(const Popup& other) const
    {
        return display == other.display && defaultKeyword == other.defaultKeyword && parent == other.parent &&
               items == other.items && value == other.value;
    }
};

void PrintTo(const Popup& p, std::ostream* out)
{
    *out << p.display << " default " << p.defaultKeyword << " in " << p.parent << " value " << p.value << ":";
    for (const auto& [keyword, name] : p.items)
        *out << " " << keyword << "|" << name;
}

// The popup of that keyword as the query interface shows it; "<absent>" as its display when missing.
Popup Read(QalPPD& ppd, const char* keyword)
{
    PPDXPopupControl* popup = GetFindPopup(ppd.GetControls(), keyword, true);
    if (!popup) return {"<absent>", "", "", {}, 0};
    PPDXElement* parent = GetParent(popup);
    Popup p{UserName(popup),
            GetDefaultKeyword(popup) ? GetDefaultKeyword(popup) : "<none>",
            parent ? Keyword(parent) : "<none>",
            {},
            GetPopupValue(popup)};
    PopupItemInfo info;
    for (bool more = FirstItem(popup, &info); more; more = NextItem(popup, &info))
        p.items.push_back({info.keyword ? info.keyword : "<null>", Text(info.displayName)});
    EXPECT_EQ(SInt32(p.items.size()), PopupItemCount(popup));
    return p;
}

// How many controls carry exactly that keyword.
int Count(QalPPD& ppd, const char* keyword)
{
    int count = 0;
    for (const std::string& found : ppdtest::ControlKeywords(ppd))
        count += found == keyword;
    return count;
}

class Popups : public ServerTest
{
protected:
    std::unique_ptr<QalPPD> Parse(const std::string& group)
    {
        mPath = mDir.file("colour.ppd");
        testsupport::WriteFile(mPath, ColourPPD(group));
        return panel_test::ParsePPD(mPath);
    }

    // One refresh of the colour panel's worker against the device: the keywords read, then carried
    // into the model.
    void Refresh(QalPPD& ppd, int device)
    {
        Sonatina connection("korvo.test", 0);
        ASSERT_TRUE(connection.ConnectToServer(false, false));
        ServerInfo* info = connection.GetServerInfoObject();
        ASSERT_TRUE(info->GetPrettyNames());
        const char* name = info->GetPrettyNameIndex(device);
        ASSERT_EQ(0, connection.GetLocalizationObject()->OpenSession(0));
        TinctorSession* session = connection.GetTinctorObject(name);
        ASSERT_EQ(0, session->OpenSession(name));
        ASSERT_EQ(0, session->GetColorSettings());
        StTinctorToPPDManager create(session, &ppd);
    }

    testsupport::TempDir mDir;
    std::string mPath;
};

const Popup kSimulation{"CMYK Simulation",
                        "SWOP",
                        "JxTinctor",
                        {{"SWOP", "SWOP (US)"}, {"Euroscale", "Euroscale"}, {"Aucune", "None"}},
                        1};

TEST_F(Popups, EachServerKeywordBecomesAPopupInTheColourRollDown)
{
    std::unique_ptr<QalPPD> ppd = Parse("JxTinctor");
    ASSERT_NE(nullptr, ppd);
    Refresh(*ppd, 0);
    EXPECT_EQ(kSimulation, Read(*ppd, "*QvSimulationBidi"));
    EXPECT_EQ((Popup{"Pure Black", "On", "JxTinctor", {{"On", "On"}, {"Off", "Off"}}, 1}),
              Read(*ppd, "*QvPureBlackBidi"));
    EXPECT_EQ((Popup{"*QvOutProfile",
                     "Coated FOGRA39",
                     "JxTinctor",
                     {{"Coated FOGRA39", "Coated FOGRA39"}, {"Uncoated", "Uncoated"}},
                     1}),
              Read(*ppd, "*QvOutProfileBidi"));
    EXPECT_EQ((Popup{"USEMIXEDMEDIA", "ON", "JxTinctor", {}, 0}), Read(*ppd, "USEMIXEDMEDIABidi"));
    EXPECT_TRUE(ppdtest::ErrorCodes(*ppd).empty());
    // In the server's order after the PPD's own popup.
    EXPECT_EQ((std::vector<std::string>{"*QvColorMode", "*QvSimulationBidi", "*QvRGBOverrideBidi",
                                        "*QvOutProfileBidi", "*QvPureBlackBidi", "USEMIXEDMEDIABidi"}),
              ppdtest::ControlKeywords(*ppd));
}

struct GroupCase
{
    const char* name;
    const char* group;  // the PPD's colour roll-down
    const char* parent; // where the popups go
    std::vector<int> errors;
};

class ColourGroup : public Popups, public ::testing::WithParamInterface<GroupCase>
{
};

TEST_P(ColourGroup, ThePopupsJoinThePPDsColourRollDown)
{
    std::unique_ptr<QalPPD> ppd = Parse(GetParam().group);
    ASSERT_NE(nullptr, ppd);
    const size_t parseErrors = ppdtest::ErrorCodes(*ppd).size();
    Refresh(*ppd, 0);
    EXPECT_EQ(GetParam().parent, Read(*ppd, "*QvSimulationBidi").parent);
    std::vector<int> errors = ppdtest::ErrorCodes(*ppd);
    errors.erase(errors.begin(), errors.begin() + parseErrors); // those the popups recorded
    errors.erase(std::unique(errors.begin(), errors.end()), errors.end());
    EXPECT_EQ(GetParam().errors, errors);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColourGroup,
    ::testing::Values(GroupCase{"Tinctor", "JxTinctor", "JxTinctor", {}},
                      GroupCase{"Color", "JxColor", "JxColor", {}},
                      // no colour roll-down: outside the page tree, as the model records it
                      GroupCase{"None", "", "<none>", {29}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Popups, APopupIsCreatedOnceAndReconciledAfterKeepingTheUsersChoice)
{
    std::unique_ptr<QalPPD> ppd = Parse("JxColor");
    ASSERT_NE(nullptr, ppd);
    Refresh(*ppd, 1); // the mono device offers one key with one option
    EXPECT_EQ((Popup{"Pure Black", "Off", "JxColor", {{"Off", "Off"}}, 1}), Read(*ppd, "*QvPureBlackBidi"));
    EXPECT_EQ("<absent>", Read(*ppd, "*QvSimulationBidi").display);

    Refresh(*ppd, 0); // the colour device: that key with another default and a second option, and more keys
    EXPECT_EQ((Popup{"Pure Black", "On", "JxColor", {{"On", "On"}, {"Off", "Off"}}, 2}),
              Read(*ppd, "*QvPureBlackBidi")); // the user's "Off" is selected again
    EXPECT_EQ(1, Count(*ppd, "*QvPureBlackBidi"));
    Popup simulation = kSimulation;
    simulation.parent = "JxColor";
    EXPECT_EQ(simulation, Read(*ppd, "*QvSimulationBidi"));

    SetPopupValue(GetFindPopup(ppd->GetControls(), "*QvSimulationBidi", true), 2);
    Refresh(*ppd, 0);
    simulation.value = 2;
    EXPECT_EQ(simulation, Read(*ppd, "*QvSimulationBidi"));
    // A popup without options can't be reconciled; it stays as it was made.
    EXPECT_EQ((Popup{"USEMIXEDMEDIA", "ON", "JxColor", {}, 0}), Read(*ppd, "USEMIXEDMEDIABidi"));
    for (const char* keyword :
         {"*QvSimulationBidi", "*QvOutProfileBidi", "*QvRGBOverrideBidi", "USEMIXEDMEDIABidi"})
        EXPECT_EQ(1, Count(*ppd, keyword)) << keyword;
    EXPECT_TRUE(ppdtest::ErrorCodes(*ppd).empty());
}

TEST_F(Popups, ResyncAloneOrWithoutASessionCreatesNothing)
{
    std::unique_ptr<QalPPD> ppd = Parse("JxTinctor");
    ASSERT_NE(nullptr, ppd);
    Sonatina connection("korvo.test", 0);
    ASSERT_TRUE(connection.ConnectToServer(false, false));
    TinctorSession* session = connection.GetTinctorObject(nullptr);
    ASSERT_EQ(0, session->OpenSession());
    ASSERT_EQ(0, session->GetColorSettings());
    StResyncTinctorToPPDManager resync(session, ppd.get());
    EXPECT_EQ(std::vector<std::string>{"*QvColorMode"}, ppdtest::ControlKeywords(*ppd));
    // Without a session, or without a model, nothing is made, recorded or asked of the server.
    lyrica::sim::ClearJournal();
    {
        StTinctorToPPDManager noSession(nullptr, ppd.get());
        StResyncTinctorToPPDManager noSessionResync(nullptr, ppd.get());
        StTinctorToPPDManager noModel(session, nullptr);
        StResyncTinctorToPPDManager noModelResync(session, nullptr);
    }
    EXPECT_EQ(std::vector<std::string>{"*QvColorMode"}, ppdtest::ControlKeywords(*ppd));
    EXPECT_TRUE(ppdtest::ErrorCodes(*ppd).empty());
    EXPECT_TRUE(lyrica::sim::Journal().empty());
    // The session's keywords are still whole for a model given later.
    StTinctorToPPDManager create(session, ppd.get());
    EXPECT_EQ(6u, ppdtest::ControlKeywords(*ppd).size());
}

TEST_F(Popups, ThePopupsAreKeptByTheModelsSaveAndRestore)
{
    std::unique_ptr<QalPPD> ppd = Parse("JxTinctor");
    ASSERT_NE(nullptr, ppd);
    Refresh(*ppd, 0);
    SetPopupValue(GetFindPopup(ppd->GetControls(), "*QvSimulationBidi", true), 3);
    Settings settings;
    ASSERT_TRUE(ppd->Save(settings));
    std::unique_ptr<Settings> stored = ppdtest::ThroughFlattened(settings);
    ppdtest::FileURL url(mPath);
    QalPPD restored(*stored, url, nullptr);
    ASSERT_TRUE(restored.IsValidPPD());
    for (const char* keyword : {"*QvSimulationBidi", "*QvPureBlackBidi", "*QvRGBOverrideBidi",
                                "*QvOutProfileBidi", "USEMIXEDMEDIABidi"})
        EXPECT_EQ(Read(*ppd, keyword), Read(restored, keyword)) << keyword;
    EXPECT_EQ(3, Read(restored, "*QvSimulationBidi").value);
}

} // namespace
