/*
 * Builds the plist XML that the simulated print server loads, and watches a window's events during
 * the tests. FixtureXML turns a ServerSpec into a single server entry: its hosts, features, an
 * optional device with its colour walk, localized texts and colour profiles. ServerScope loads
 * that XML into lyrica::sim and routes host lookups to it for its lifetime. On destruction it
 * checks that no connections, blocks or waiting calls are left before resetting. EventLog records
 * progress events and the panel-finished command on a window as strings a test can compare.
 */
#include "TinctorServerSupport.h"

#include "PanelCommand.h"
#include "ProgressEvent.h"
#include "TinctorProgressHandler.h"

#include <Platform/HostResolver.h>

#include <gtest/gtest.h>

namespace tinctor_test {

// Five keys, each holding its key name, its default and its values; every default is one of its
// own values.
std::vector<ColourKey> StandardWalk()
{
    return {
        {"*QvRGBOverride", "sRGB", {"sRGB", "Adobe RGB (1998)", "Korvo RGB"}},
        {"*QvSimulation", "Coated FOGRA39", {"Coated FOGRA39", "SWOP Coated"}},
        {"*QvOutProfile", "Korvo Coated", {"Korvo Coated", "Korvo Plain"}},
        {"*QvColorRendDict", "Photographic", {"Photographic", "Presentation"}},
        {"*QvPureBlack", "ON", {"OFF", "ON"}},
    };
}

namespace {

// Escapes only &, < and >, which is enough for element text; quotes pass through unchanged. Each
// character is handled once, so "a&lt" becomes "a&amp;lt" and is never escaped twice.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string String(const std::string& text)
{
    return "<string>" + Escaped(text) + "</string>";
}

std::string Key(const std::string& key)
{
    return "<key>" + Escaped(key) + "</key>";
}

// std::map iterates in key order, so the dict's entries come out sorted by key whatever order the
// caller listed them in.
std::string Dictionary(const std::map<std::string, std::string>& entries)
{
    std::string xml = "<dict>";
    for (const auto& [key, value] : entries)
        xml += Key(key) + String(value);
    return xml + "</dict>";
}

} // namespace

// Devices stays an empty array when hasDevice is false. The texts sit under en_US keyed by the
// empty string, and the GUEST account has an empty value. Each link needs at least three strings
// (source, target, name); link.at throws std::out_of_range on a shorter one.
std::string FixtureXML(const ServerSpec& spec)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + Key("Servers") +
                      "<array><dict>" + Key("Hosts") + "<array>";
    for (const std::string& host : spec.hosts)
        xml += String(host);
    xml += "</array>" + Key("Features") + "<array>";
    for (const auto& [name, value] : spec.features)
        xml += "<array>" + String(name) + String(value) + "</array>";
    xml += "</array>" + Key("Devices") + "<array>";
    if (spec.hasDevice) {
        xml += "<dict>" + Key("Name") + String(spec.device) + Key("ColorDefaults") + "<dict>" + Key("Walk") + "<array>";
        for (const ColourKey& key : spec.walk) {
            xml += "<dict>" + Key("Key") + String(key.key) + Key("Default") + String(key.defaultValue) + Key("Values") +
                   "<array>";
            for (const std::string& value : key.values)
                xml += String(value);
            xml += "</array></dict>";
        }
        xml += "</array></dict></dict>";
    }
    xml += "</array>" + Key("Localization") + "<dict>" + Key("DefaultLocale") + String("en_US") + Key("Served") +
           "<array>" + String("en_US") + "</array>" + Key("Texts") + "<dict>" + Key("en_US") + "<dict>" + Key("") +
           Dictionary(spec.texts) + "</dict></dict></dict>";
    xml += Key("ColorProfiles") + "<dict>" + Key("Accounts") + Dictionary({{"GUEST", ""}}) + Key("Profiles") +
           Dictionary(spec.profiles) + Key("DeviceLinks") + "<array>";
    for (const std::vector<std::string>& link : spec.links)
        xml += "<dict>" + Key("Source") + String(link.at(0)) + Key("Target") + String(link.at(1)) + Key("Name") +
               String(link.at(2)) + "</dict>";
    // Closes, in order, DeviceLinks, ColorProfiles, the server dict, the Servers array and the
    // root dict. Localization and ColorProfiles are therefore keys of the server entry, not of the
    // root.
    return xml + "</array></dict></dict></array></dict></plist>\n";
}

// ---- ServerScope --------------------------------------------------------------------------------

ServerScope::ServerScope(const ServerSpec& spec)
{
    // Reset comes first so state from an earlier scope cannot leak into this fixture. The resolver
    // is installed only after the data is loaded.
    lyrica::sim::Reset();
    Load(spec);
    platform::SetHostResolver(lyrica::sim::ResolveFixtureHost);
}

ServerScope::~ServerScope()
{
    // These run before Reset, which would otherwise discard any connection, block or call the test
    // left open.
    EXPECT_EQ(lyrica::sim::OpenConnections(), 0u);
    EXPECT_EQ(lyrica::sim::OutstandingBlocks(), 0u);
    EXPECT_EQ(lyrica::sim::WaitingCalls(), 0u);
    platform::SetHostResolver(nullptr);
    lyrica::sim::Reset();
}

void ServerScope::Load(const ServerSpec& spec)
{
    std::string error;
    // Clearing the journal after loading leaves it holding only the calls the test itself makes.
    EXPECT_TRUE(lyrica::sim::LoadFixtureData(FixtureXML(spec), &error)) << error;
    lyrica::sim::ClearJournal();
}

// ---- EventLog -----------------------------------------------------------------------------------

EventLog::EventLog(WindowRef window) : mWindow(window)
{
    // With no window given, the log creates and shows its own, and mOwnWindow makes the destructor
    // dispose of it.
    if (!mWindow) {
        Rect bounds{100, 100, 300, 625};
        CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &mWindow);
        ShowWindow(mWindow);
        mOwnWindow = true;
    }
    mHandlerUPP = NewEventHandlerUPP(Handler);
    Listen();
}

EventLog::~EventLog()
{
    Remove();
    DisposeEventHandlerUPP(mHandlerUPP);
    if (mOwnWindow) DisposeWindow(mWindow);
}

void EventLog::Remove()
{
    if (mHandler) RemoveEventHandler(mHandler);
    mHandler = nullptr;
}

void EventLog::Listen()
{
    // Removing the handler first means a second Listen replaces the handler rather than adding
    // another one.
    Remove();
    static const EventTypeSpec kEvents[] = {{kEventClassCommand, kEventCommandProcess},
                                            {kTinctorProgressEventClass, ProgressEvent::kKind}};
    InstallWindowEventHandler(mWindow, mHandlerUPP, 2, kEvents, this, &mHandler);
}

OSStatus EventLog::Handler(EventHandlerCallRef, EventRef event, void* userData)
{
    auto* self = static_cast<EventLog*>(userData);
    if (GetEventClass(event) == kTinctorProgressEventClass) {
        ProgressEvent progress;
        if (ProgressEvent::Read(event, progress)) {
            switch (progress.what) {
            case ProgressEvent::kStart:
                self->mEvents.push_back("start " + std::to_string(progress.code));
                break;
            case ProgressEvent::kUpdate:
                self->mEvents.push_back("update " + std::to_string(progress.code));
                break;
            case ProgressEvent::kEnd:
                self->mEvents.push_back("end " + std::to_string(progress.code));
                break;
            default:
                // Any other kind, including an error, is logged with both its error and its code.
                self->mEvents.push_back("error " + std::to_string(progress.error) + " code " +
                                        std::to_string(progress.code));
            }
        }
        // Progress events are logged but passed on, so the window's other handlers still receive
        // them.
        return eventNotHandledErr;
    }
    HICommand command{};
    GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command);
    // Only the finished command is logged, as "QvFe". It is consumed only on the log's own window;
    // on a host window it is passed on so the host still acts on it.
    if (command.commandID != kPanelCommandFinished) return eventNotHandledErr;
    self->mEvents.push_back("QvFe");
    return self->mOwnWindow ? OSStatus(noErr) : OSStatus(eventNotHandledErr);
}

} // namespace tinctor_test
