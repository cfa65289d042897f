// Helpers of the colour-panel suites that talk to a print server: a simulated server made from a
// small description of the test's own (loaded in process, with the fixture's host-name resolver
// in place), and a window that records a run's progress events and 'QvFe' in order.
#pragma once

#include <Carbon/Carbon.h>
#include <lyr10/LyricaSimulation.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tinctor_test {

// One colour keyword of the server's colour-defaults walk.
struct ColourKey
{
    std::string key;
    std::string defaultValue;
    std::vector<std::string> values;
};

// The walk of the four dynamic-option features and a PPD feature: "*QvRGBOverride" (sRGB,
// "Adobe RGB (1998)", Korvo RGB), "*QvSimulation" (Coated FOGRA39, SWOP Coated), "*QvOutProfile"
// (Korvo Coated, Korvo Plain), "*QvColorRendDict" (Photographic, Presentation) and "*QvPureBlack"
// (OFF, ON).
std::vector<ColourKey> StandardWalk();

// A print server: its hosts (a name and a loopback address), features, one device with its colour
// walk, profiles (description -> id) and device links (source id, target id, name), and texts of
// the server's locale ("" context: keyword -> text).
struct ServerSpec
{
    std::vector<std::string> hosts{"colour.test", "127.0.0.61"};
    std::vector<std::pair<std::string, std::string>> features{{"Tinctor", "1"}};
    std::string device = "Korvo Colour";
    bool hasDevice = true;
    std::vector<ColourKey> walk = StandardWalk();
    std::map<std::string, std::string> profiles;
    std::vector<std::vector<std::string>> links;
    std::map<std::string, std::string> texts;
};

std::string FixtureXML(const ServerSpec& spec);

// Virtual time stays as the scope found it. For the scope's life the server's fixture is loaded
// and the fixture's resolver answers host names; the journal starts empty. Afterwards every
// connection must be closed and every block given back.
class ServerScope
{
public:
    explicit ServerScope(const ServerSpec& spec = ServerSpec());
    ~ServerScope();
    ServerScope(const ServerScope&) = delete;
    ServerScope& operator=(const ServerScope&) = delete;
    // Replaces the fixture (connections already open keep their server).
    void Load(const ServerSpec& spec);
};

// Records, in order, the colour panel's progress events that reach a window ("start 4",
// "update 1", "end 5", "error 4 code 0") and each 'QvFe' ("QvFe"), passing every event on to
// the window's other handlers. Without a window it makes a visible one of its own, whose 'QvFe'
// it takes.
class EventLog
{
public:
    explicit EventLog(WindowRef window = nullptr);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;
    WindowRef window() const { return mWindow; }
    // Installs the recorder again, in front of the handlers installed since.
    void Listen();
    const std::vector<std::string>& events() const { return mEvents; }
    void clear() { mEvents.clear(); }

private:
    static OSStatus Handler(EventHandlerCallRef call, EventRef event, void* userData);
    void Remove();
    WindowRef mWindow = nullptr;
    bool mOwnWindow = false;
    EventHandlerUPP mHandlerUPP = nullptr;
    EventHandlerRef mHandler = nullptr;
    std::vector<std::string> mEvents;
};

} // namespace tinctor_test
