// The fixture format: what a server model is read into, and fixtures refused with a message that
// names the faulty entry, leaving the fixture in force untouched.
#include "LyrTestSupport.h"
#include "Model.h"

using namespace lyrtest;

namespace {

// Wraps a body in the XML header and the plist element, so each case only has to spell out the
// part it tests.
std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// Builds a fixture of one server that serves the single host "h", with the given entries placed
// after Hosts in that server's dictionary; errors in them are therefore reported under Servers[0].
std::string OneServer(const std::string& entries)
{
    return Plist("<dict><key>Servers</key><array><dict><key>Hosts</key><array><string>h</string></array>" +
                 entries + "</dict></array></dict>");
}

// A Faults list of one rule with the entries.
std::string Fault(const std::string& entries)
{
    // The result is meant to go into OneServer's entries, so its errors are named under
    // Servers[0].Faults[0].
    return "<key>Faults</key><array><dict>" + entries + "</dict></array>";
}

// Reads the shared fixture at FixturePath and checks that every part of a server model arrives:
// hosts, features, generated and explicit attributes, walks, localization, profiles, latency,
// fault rules and transport.
TEST(Fixture, ReadsTheServerModels)
{
    lyrica::Fixture f;
    std::string error;
    // ReadFixture reports failure by returning false and filling error, which the streamed message
    // prints when the assertion fails.
    ASSERT_TRUE(lyrica::ReadFixture(testsupport::ReadFile(FixturePath()), f, error)) << error;
    ASSERT_EQ(3u, f.servers.size());
    // Find takes any host a server lists, whether a name or an address, and gives back the same
    // model for each of them.
    const lyrica::ServerModel* korvo = f.Find("127.0.0.10");
    ASSERT_NE(nullptr, korvo);
    EXPECT_EQ(korvo, f.Find("korvo.test"));
    EXPECT_EQ(korvo, f.Find("127.0.10")); // an address by its value, as inet_aton reads it
    // Neighbouring addresses and unknown names are not served, so Find gives null rather than a
    // closest match.
    EXPECT_EQ(nullptr, f.Find("127.0.0.11"));
    EXPECT_EQ(nullptr, f.Find("unknown.test"));

    // Features keep their order and their duplicates.
    ASSERT_EQ(3u, korvo->features.size());
    // Index 2 only exists because duplicate names are not merged; the third entry keeps both its
    // name and its value as text.
    EXPECT_EQ("Tinctor", korvo->features[2].first);
    EXPECT_EQ("0", korvo->features[2].second);

    // Trays and colorants give their attribute keys; explicit attributes replace or add.
    const auto& attrs = korvo->devices.at(0).attributes;
    using Texts = std::vector<std::string>;
    // Two trays produce a count key plus numbered name and media keys per tray, counted from 1.
    EXPECT_EQ(Texts{"2"}, attrs.at("vidInputNumOfTrays"));
    EXPECT_EQ(Texts{"Tray 1"}, attrs.at("vidInput1Name"));
    EXPECT_EQ(Texts{"Plain"}, attrs.at("vidInput1MediaName"));
    // A tray with no media still gets its media key, holding an empty text, rather than having the
    // key left out.
    EXPECT_EQ(Texts{""}, attrs.at("vidInput2MediaName"));
    // Trays alone generate no vidMedia keys.
    EXPECT_EQ(0u, attrs.count("vidMedia1Name"));
    // Level keys come from the fixture's explicit Attributes, which replace or add to the
    // generated ones.
    EXPECT_EQ(Texts{"-2"}, attrs.at("vidInput2CurrentLevel"));
    EXPECT_EQ(Texts{"2"}, attrs.at("vidMarkerColorantNumOfColorants"));
    EXPECT_EQ(Texts{"Magenta"}, attrs.at("vidMarkerColorant2Value"));
    EXPECT_EQ(Texts{"-3"}, attrs.at("vidMarkerSupply2Level"));
    // An attribute can hold several values in order, and its text is kept as bytes in Mac Roman
    // rather than as UTF-8.
    EXPECT_EQ((Texts{"KC-0001", "r\x8Ev B"}), attrs.at("vidSerial"));
    EXPECT_EQ(Texts{"1234"}, attrs.at("vidPages"));
    EXPECT_EQ((Texts{"Gl\x8Anzend", "Coated"}), korvo->devices[0].trays[1].media); // as Mac Roman

    // The walk list and the currentOnly list are read from each device entry separately.
    EXPECT_EQ(2u, korvo->devices[0].walk.size());
    EXPECT_EQ("USEMIXEDMEDIA", korvo->devices[0].currentOnly.at(0).key);
    // Localization texts are looked up by locale, then by a section key, then by the text's own
    // key.
    EXPECT_EQ("Color Mode", korvo->localization.texts.at("en_US").at("").at("ColorMode"));
    EXPECT_EQ("MacRoman", korvo->localization.defaultEncoding);
    EXPECT_EQ("P-FOGRA39", korvo->profiles.at("Coated FOGRA39"));
    EXPECT_EQ(1, korvo->deviceLinks.at(0).intent);

    const lyrica::ServerModel* slow = f.Find("slow.test");
    // Latency is read as a real number; rules from every server are collected into the fixture's
    // single rules list, each tagged with a host.
    EXPECT_EQ(2.0, slow->latency);
    ASSERT_EQ(1u, f.rules.size());
    EXPECT_EQ("slow.test", f.rules[0].host);
    EXPECT_EQ(lyrica::ServerModel::Transport::Loopback, f.Find("loop.test")->transport);
}

// Each case pairs malformed input with a piece of the expected message, which names the path of
// the faulty entry.
TEST(Fixture, RefusesMalformedFixturesNamingTheEntry)
{
    struct Case
    {
        std::string xml;
        const char* message;
    } cases[] = {
        {"not a property list", "fixture: not a property list (the data is not a well-formed property list)"},
        {Plist("<array/>"), "fixture: expected a dictionary"},
        {Plist("<dict/>"), "fixture: missing Servers"},
        {Plist("<dict><key>Servers</key><array><dict/></array></dict>"), "fixture.Servers[0]: missing Hosts"},
        {OneServer("<key>Transport</key><string>Pigeon</string>"),
         "Servers[0].Transport: expected InProcess or Loopback"},
        {OneServer("<key>JobCount</key><string>3</string>"), "Servers[0].JobCount: expected an integer"},
        {OneServer("<key>Latency</key><real>-1</real>"),
         "Servers[0].Latency: expected a number of 0 or more"},
        {OneServer("<key>Features</key><array><array><string>x</string></array></array>"),
         "Servers[0].Features[0]: expected a name and a value"},
        {OneServer("<key>Devices</key><array><dict><key>Trays</key><array/></dict></array>"),
         "Servers[0].Devices[0]: missing Name"},
        {OneServer(
             "<key>Devices</key><array><dict><key>Name</key><string>d</string><key>Trays</key><array><dict>"
             "<key>Name</key><string>t</string><key>Capacity</key><real>1.5</real></dict></array></dict></"
             "array>"),
         "Devices[0].Trays[0].Capacity: expected an integer"},
        {OneServer("<key>Localization</key><dict><key>DefaultEncoding</key><string>EBCDIC</string></dict>"),
         "Localization.DefaultEncoding: unknown encoding \"EBCDIC\""},
        {OneServer("<key>Faults</key><array><dict><key>Action</key><string>Explode</string></dict></array>"),
         "Servers[0].Faults[0].Action: unknown action \"Explode\""},
        // Rules that could never fire: a call no rule can name (a local call, a typo), a Delay of no
        // length, a negative number of bytes.
        {OneServer(Fault("<key>Call</key><string>NO_SUCH_CALL</string><key>Action</key><string>Drop</string>")),
         "Servers[0].Faults[0].Call: unknown call \"NO_SUCH_CALL\""},
        {OneServer(Fault("<key>Call</key><string>ATTR_getAttributeValue</string><key>Action</key><string>Drop</string>")),
         "Servers[0].Faults[0].Call: unknown call \"ATTR_getAttributeValue\""},
        {OneServer(Fault("<key>Call</key><string>NB_checkTicket</string><key>Action</key><string>Drop</string>")),
         "Servers[0].Faults[0].Call: unknown call \"NB_checkTicket\""},
        {OneServer(Fault("<key>Call</key><string>INIT_connect</string><key>Action</key><string>Delay</string>")),
         "Servers[0].Faults[0]: missing Seconds"},
        {OneServer(Fault("<key>Action</key><string>CloseAfter</string><key>Bytes</key><integer>-1</integer>")),
         "Servers[0].Faults[0].Bytes: expected 0 or more"},
        // A key on a call that has none, an action without its value, a refusal of anything but a
        // connect, a connect from a host the server does not serve.
        {OneServer(Fault("<key>Call</key><string>DEV_getNumDevices</string><key>Key</key><string>0</string>"
                         "<key>Action</key><string>Drop</string>")),
         "Servers[0].Faults[0].Key: DEV_getNumDevices has no key"},
        {OneServer(Fault("<key>Call</key><string>FEAT_getFeatureList</string>"
                         "<key>Action</key><string>Status</string>")),
         "Servers[0].Faults[0]: missing Status"},
        {OneServer(Fault("<key>Action</key><string>Count</string>")), "Servers[0].Faults[0]: missing Count"},
        {OneServer(Fault("<key>Action</key><string>CloseAfter</string>")), "Servers[0].Faults[0]: missing Bytes"},
        {OneServer(Fault("<key>Call</key><string>DEV_getNumDevices</string><key>Action</key><string>Refuse</string>")),
         "Servers[0].Faults[0].Action: Refuse refuses a connect; it never fires on DEV_getNumDevices"},
        {OneServer(Fault("<key>Call</key><string>INIT_connect</string><key>Key</key><string>elsewhere.test</string>"
                         "<key>Action</key><string>Refuse</string>")),
         "Servers[0].Faults[0].Key: the server does not serve \"elsewhere.test\""},
        // An empty call would fit every call.
        {OneServer(Fault("<key>Call</key><string></string><key>Action</key><string>Drop</string>")),
         "Servers[0].Faults[0].Call: empty"},
        {Plist("<dict><key>Servers</key><array><dict><key>Hosts</key><string>h</string></dict></array></dict>"),
         "Servers[0].Hosts: expected an array"},
        {OneServer("<key>ColorProfiles</key><dict><key>DeviceLinks</key><array><dict><key>Source</"
                   "key><string>a</string>"
                   "</dict></array></dict>"),
         "ColorProfiles.DeviceLinks[0]: missing Target"},
        {Plist("<dict><key>Servers</key><array><dict><key>Hosts</key><array><string>h</string></array></"
               "dict><dict><key>Hosts</key>"
               "<array><string>h</string></array></dict></array></dict>"),
         "Servers[1]: host \"h\" is served twice"},
        {Plist("<dict><key>Servers</key><array><dict><key>Hosts</key><array><string>127.0.0.10</string></array></"
               "dict><dict><key>Hosts</key><array><string>127.0.10</string></array></dict></array></dict>"),
         "Servers[1]: host \"127.0.10\" is served twice"},
        {Plist("<dict><key>Servers</key><array><dict><key>Hosts</key><array><string>h</string>"
               "<string>192.0.2.10</string></array></dict></array></dict>"),
         "Servers[0].Hosts: \"192.0.2.10\" is neither a name nor a loopback address"},
        {OneServer("<key>Devices</key><array><dict><key>Name</key><string>Drucker ★</string></dict></array>"),
         "Servers[0].Devices[0].Name: \"Drucker ★\" has a character Mac Roman lacks"},
        {OneServer("<key>Devices</key><array><dict><key>Name</key><string>d</string><key>Attributes</key>"
                   "<dict><key>vid★</key><string>1</string></dict></dict></array>"),
         "Devices[0].Attributes.vid★: \"vid★\" has a character Mac Roman lacks"},
    };
    // A fresh Fixture for each case keeps one failure from affecting the next. The message is
    // searched for rather than compared exactly, because the full path can begin with "fixture."
    // ahead of the part the case names.
    for (const Case& c : cases) {
        lyrica::Fixture f;
        std::string error;
        EXPECT_FALSE(lyrica::ReadFixture(c.xml, f, error)) << c.message;
        EXPECT_NE(std::string::npos, error.find(c.message)) << error;
    }

    // Their neighbours can fire, and are read: a refusal of every call (connects included), a
    // connect key naming the server's address written short, a key on a call that has one.
    const std::string fires[] = {
        Fault("<key>Action</key><string>Refuse</string>"),
        Fault("<key>Call</key><string>INIT_connect</string><key>Key</key><string>127.0.10</string>"
              "<key>Action</key><string>Refuse</string>"),
        Fault("<key>Call</key><string>ATTR_getAttributeValues</string><key>Key</key><string>vidPages</string>"
              "<key>Action</key><string>Status</string><key>Status</key><integer>-11</integer>"),
    };
    // Each rule must read without error, and a failure prints the message that came back.
    for (const std::string& rule : fires) {
        lyrica::Fixture f;
        std::string error;
        EXPECT_TRUE(lyrica::ReadFixture(
            Plist("<dict><key>Servers</key><array><dict><key>Hosts</key><array><string>h</string>"
                  "<string>127.0.0.10</string></array>" + rule + "</dict></array></dict>"),
            f, error))
            << error;
    }
}

// Gives these tests LyrTest's support, including Connect, which opens a connection to a served
// host.
class FixtureLoading : public LyrTest
{
};

TEST_F(FixtureLoading, AMalformedFixtureLeavesTheOneInForce)
{
    std::string error;
    // JobCount given as a boolean is refused, and the call must still fill in the error text.
    EXPECT_FALSE(lyrica::sim::LoadFixtureData(OneServer("<key>JobCount</key><true/>"), &error));
    EXPECT_FALSE(error.empty());
    // A file that cannot be read is refused in the same way as bad data.
    EXPECT_FALSE(lyrica::sim::LoadFixture("/nonexistent/fixture.plist", &error));
    LyricaServer server = Connect("korvo.test");
    EXPECT_EQ(0, INIT_disconnectFromServer(server, 0));
}

// A connection opened before the fixture is replaced keeps answering from its old server model.
// New connects, by contrast, only see the fixture that replaced it.
TEST_F(FixtureLoading, AConnectionKeepsItsServerWhenTheFixtureIsReplaced)
{
    LyricaServer server = Connect("korvo.test");
    // The replacement serves only host "h", so korvo.test is no longer served.
    ASSERT_TRUE(lyrica::sim::LoadFixtureData(OneServer("")));
    SInt32 count = -1;
    EXPECT_EQ(0, DEV_getNumDevices(server, &count, nullptr));
    // The old connection still reports its server's 2 devices, even though the fixture in force no
    // longer has that server.
    EXPECT_EQ(2, count);
    LyricaServer other = nullptr;
    // A new connect to the same name fails with kLyricaErrHostNotFound, because it is looked up in
    // the fixture now in force.
    EXPECT_EQ(kLyricaErrHostNotFound,
              INIT_connect("korvo.test", 0, 0, 0, 0, nullptr, -1, -1, 5, 1, 0, &other, nullptr));
    EXPECT_EQ(0, INIT_disconnectFromServer(server, 0));
}

// A key's scope is "vid" plus the capitalised word that directly follows it, ending at the next
// capital or digit, so vidInputNumOfTrays gives vidInput. Keys without that prefix, or with
// nothing or a digit after it, fall into "general".
TEST(FixtureScopes, ScopeOfAKeyIsItsPrefixAndFirstWord)
{
    const std::pair<const char*, const char*> cases[] = {
        {"vidInput1Name", "vidInput"},
        {"vidInputNumOfTrays", "vidInput"},
        {"vidMarkerSupply2Level", "vidMarker"},
        {"vidMedia3Name", "vidMedia"},
        {"Serial", "general"},
        {"vid", "general"},
        {"vid2Name", "general"},
        {"", "general"},
    };
    // The key is streamed into the failure message, so a mismatch shows which case broke.
    for (auto& [key, scope] : cases)
        EXPECT_EQ(scope, lyrica::ScopeOfKey(key)) << key;
}

} // namespace

namespace {

TEST(Fixture, TheDemoFixtureIsWellFormed)
{
    lyrica::Fixture f;
    std::string error;
    ASSERT_TRUE(lyrica::ReadFixture(
        testsupport::ReadFile(testsupport::SourcePath("samples/server/korvo.plist")), f, error))
        << error;
    const lyrica::ServerModel* inProcess = f.Find("korvo-c7000.test");
    ASSERT_NE(nullptr, inProcess);
    EXPECT_EQ(inProcess, f.Find("127.0.0.50"));
    // The walk count must match the sample file, so editing that file's walk list means changing
    // this number too.
    EXPECT_EQ(12u, inProcess->devices.at(0).walk.size());
    const lyrica::ServerModel* loopback = f.Find("korvo-loop.test");
    ASSERT_NE(nullptr, loopback);
    EXPECT_EQ(lyrica::ServerModel::Transport::Loopback, loopback->transport);
}

} // namespace
