// What one simulated print server knows, as its fixture describes it, and the fixture itself: the
// servers by host name and the fault rules it sets.
#pragma once

#include <lyr10/LyricaSimulation.h>

#include <netinet/in.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lyrica {

struct DefaultsKey
{
    std::string key;
    std::string defaultValue;
    std::vector<std::string> values;
};

struct DeviceModel
{
    std::string name;
    // Attribute key -> values; the trays and colorants add their keys, explicit attributes win.
    std::map<std::string, std::vector<std::string>> attributes;
    struct Tray
    {
        std::string name, mediaType;
        std::vector<std::string> media; // entry 0 is the media loaded
        int64_t capacity = 0, level = 0;
    };
    std::vector<Tray> trays;
    std::string status, error;
    std::vector<DefaultsKey> walk;        // keys the colour-defaults walk visits, in order
    std::vector<DefaultsKey> currentOnly; // keys reachable only by naming them
};

struct LocalizationModel
{
    std::string defaultLocale = "en_US";
    std::string defaultEncoding = "MacRoman"; // what the callers decode localized texts as
    std::vector<std::string> locales, encodings, served;
    // locale -> context ("" for none) -> keyword -> text
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> texts;
};

struct DeviceLinkModel
{
    std::string source, target, name;
    int intent = 0;
};

struct ServerModel
{
    enum class Transport
    {
        InProcess,
        Loopback
    };
    std::vector<std::string> hosts;
    Transport transport = Transport::InProcess;
    double latency = 0; // seconds every in-process answer takes
    std::vector<std::pair<std::string, std::string>> features;
    int64_t jobCount = 0;
    std::vector<DeviceModel> devices;
    LocalizationModel localization;
    std::map<std::string, std::string> accounts; // account -> password
    std::map<std::string, std::string> profiles; // description -> profile id
    std::vector<DeviceLinkModel> deviceLinks;
};

struct Fixture
{
    std::vector<ServerModel> servers;
    std::vector<sim::FaultRule> rules;
    std::string bytes; // the fixture as read, handed to the loopback server program

    // The server of a host text: a name as it is written, a numeric address by its value.
    const ServerModel* Find(const std::string& host) const;
};

// A host text that is a numeric IPv4 address (as inet_aton reads it, short forms included): true with
// the address. Names are looked up in the fixture only, never resolved.
bool NumericHost(const std::string& host, in_addr& address);

// Whether host is one of hosts: a name as it is written, a numeric address by its value.
bool ServesHost(const std::vector<std::string>& hosts, const std::string& host);

// Reads a fixture; false with a message that names the faulty entry.
bool ReadFixture(std::string xml, Fixture& out, std::string& error);

// Attribute scope of a key: its lower-case prefix and first capitalised word ("vidInput1Name" ->
// "vidInput"), "general" when the key has no such shape.
std::string ScopeOfKey(const std::string& key);

} // namespace lyrica
