// Reads a fixture (XML property list) into the simulated servers' models, naming the faulty entry when
// the file does not have the expected shape.
#include "FaultBook.h"
#include "Model.h"
#include "TextEncoding.h"

#include <CoreFoundation/CoreFoundation.h>

#include <arpa/inet.h>
#include <cmath>
#include <initializer_list>
#include <memory>

namespace lyrica {

namespace {

// Thrown by Node::Fail and caught only in ReadFixture, which turns it into the error text.
struct Malformed
{
    std::string message;
};

// A borrowed node of the property-list tree with the path that leads to it, for messages.
class Node
{
public:
    // The reference is borrowed and not retained, so it is only valid while ReadFixture's plist
    // holder keeps the tree alive.
    Node(CFTypeRef ref, std::string path) : mRef(ref), mPath(std::move(path)) {}

    bool Present() const { return mRef != nullptr; }
    const std::string& Path() const { return mPath; }

    // The message starts with the path, for example "fixture.Servers[0].Hosts: expected at least
    // one host".
    [[noreturn]] void Fail(const std::string& what) const { throw Malformed{mPath + ": " + what}; }

    Node Get(const char* key) const
    {
        CFDictionaryRef dict = Dictionary();
        // The temporary key string is released right after the lookup; the value that comes back
        // is borrowed from the dictionary.
        CFStringRef cfKey = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        CFTypeRef value = CFDictionaryGetValue(dict, cfKey);
        CFRelease(cfKey);
        return Node(value, mPath + "." + key);
    }

    Node Required(const char* key) const
    {
        Node n = Get(key);
        if (!n.Present()) Fail(std::string("missing ") + key);
        return n;
    }

    // A key the entry does not know is refused, naming it: a misspelt key would be ignored.
    void Known(std::initializer_list<const char*> keys) const
    {
        // Keys are compared as Mac Roman bytes against ASCII literals, and a key that is not a
        // string already fails inside Entries. The error is reported on the value's node, whose
        // path ends in the offending key.
        for (auto& [key, value] : Entries()) {
            bool known = false;
            for (const char* k : keys)
                known = known || key == k;
            if (!known) value.Fail("unknown key");
        }
    }

    CFDictionaryRef Dictionary() const
    {
        // A null reference fails here too, so calling Get on an absent node reports "expected a
        // dictionary" at that node's path.
        if (!mRef || CFGetTypeID(mRef) != CFDictionaryGetTypeID()) Fail("expected a dictionary");
        return CFDictionaryRef(mRef);
    }

    std::vector<Node> Items() const
    {
        if (!mRef || CFGetTypeID(mRef) != CFArrayGetTypeID()) Fail("expected an array");
        std::vector<Node> items;
        CFIndex n = CFArrayGetCount(CFArrayRef(mRef));
        for (CFIndex i = 0; i < n; ++i)
            items.emplace_back(CFArrayGetValueAtIndex(CFArrayRef(mRef), i),
                               mPath + "[" + std::to_string(i) + "]");
        return items;
    }

    // Entries of a dictionary, keys as Mac Roman bytes (paths in messages keep them readable).
    std::vector<std::pair<std::string, Node>> Entries() const
    {
        CFDictionaryRef dict = Dictionary();
        CFIndex n = CFDictionaryGetCount(dict);
        std::vector<const void*> keys(static_cast<size_t>(n)), values(static_cast<size_t>(n));
        CFDictionaryGetKeysAndValues(dict, keys.data(), values.data());
        std::vector<std::pair<std::string, Node>> entries;
        for (CFIndex i = 0; i < n; ++i) {
            // The path is built from the UTF-8 form, so a key that Mac Roman cannot hold still
            // shows up readably in the message that Text() raises for it.
            Node key(keys[size_t(i)], mPath + "." + Node(keys[size_t(i)], mPath).UnicodeText());
            entries.emplace_back(key.Text(), Node(values[size_t(i)], key.Path()));
        }
        return entries;
    }

    // A text as the callers receive it: Mac Roman bytes.
    std::string Text() const
    {
        std::string bytes;
        if (!MacRomanBytes(String(), bytes))
            Fail("\"" + UnicodeText() + "\" has a character Mac Roman lacks");
        return bytes;
    }

    // A localized text, kept as UTF-8 until a session asks for it in its encoding.
    std::string UnicodeText() const
    {
        std::string text;
        if (!UTF8Bytes(String(), text)) Fail("unreadable string");
        return text;
    }

    int64_t Integer() const
    {
        // Floating-point numbers are refused even when they hold a whole value, so a real 3.0
        // fails where an integer 3 passes.
        if (!mRef || CFGetTypeID(mRef) != CFNumberGetTypeID() || CFNumberIsFloatType(CFNumberRef(mRef)))
            Fail("expected an integer");
        int64_t n = 0;
        CFNumberGetValue(CFNumberRef(mRef), kCFNumberSInt64Type, &n);
        return n;
    }

    double Real() const
    {
        if (!mRef || CFGetTypeID(mRef) != CFNumberGetTypeID()) Fail("expected a number");
        double d = 0;
        CFNumberGetValue(CFNumberRef(mRef), kCFNumberDoubleType, &d);
        // Both integers and reals are accepted here, but NaN, infinities and negative values fail.
        if (!std::isfinite(d) || d < 0) Fail("expected a number of 0 or more");
        return d;
    }

    // A string, or an array of strings.
    std::vector<std::string> Texts() const
    {
        // A single string is accepted as a one-element list.
        if (mRef && CFGetTypeID(mRef) == CFStringGetTypeID()) return {Text()};
        std::vector<std::string> out;
        for (const Node& item : Items())
            out.push_back(item.Text());
        return out;
    }

    // A string or integer (as decimal text), or an array of them.
    std::vector<std::string> Scalars() const
    {
        // An integer 5 becomes "5"; a real fails through Integer() with "expected an integer".
        if (IsNumber()) return {std::to_string(Integer())};
        if (mRef && CFGetTypeID(mRef) == CFStringGetTypeID()) return {Text()};
        std::vector<std::string> out;
        for (const Node& item : Items())
            out.push_back(item.IsNumber() ? std::to_string(item.Integer()) : item.Text());
        return out;
    }

    bool IsNumber() const { return mRef && CFGetTypeID(mRef) == CFNumberGetTypeID(); }

    CFStringRef String() const
    {
        if (!mRef || CFGetTypeID(mRef) != CFStringGetTypeID()) Fail("expected a string");
        return CFStringRef(mRef);
    }

    std::string TextOr(const char* key, const std::string& fallback) const
    {
        // The fallback is used only when the key is absent; a value of the wrong type still fails.
        Node n = Get(key);
        return n.Present() ? n.Text() : fallback;
    }

    int64_t IntegerOr(const char* key, int64_t fallback) const
    {
        Node n = Get(key);
        return n.Present() ? n.Integer() : fallback;
    }

    std::vector<std::string> TextsOr(const char* key) const
    {
        Node n = Get(key);
        return n.Present() ? n.Texts() : std::vector<std::string>{};
    }

private:
    CFTypeRef mRef;
    std::string mPath;
};

void CheckEncoding(const Node& at, const std::string& name)
{
    // The error uses the node's path, which also works for an absent node because Get keeps the
    // path.
    if (!IsKnownEncoding(name)) at.Fail("unknown encoding \"" + name + "\"");
}

std::vector<DefaultsKey> ReadDefaults(const Node& list, bool withValues)
{
    std::vector<DefaultsKey> keys;
    // An absent list gives no keys instead of an error.
    if (!list.Present()) return keys;
    for (const Node& item : list.Items()) {
        item.Known({"Key", "Default", "Values"});
        DefaultsKey k;
        k.key = item.Required("Key").Text();
        k.defaultValue = item.Required("Default").Text();
        // For CurrentOnly lists, a Values entry is still accepted by Known but never read.
        if (withValues) k.values = item.TextsOr("Values");
        keys.push_back(std::move(k));
    }
    return keys;
}

std::string Numbered(const char* prefix, size_t n, const char* suffix)
{
    // For example, Numbered("vidInput", 2, "Name") gives "vidInput2Name".
    return prefix + std::to_string(n) + suffix;
}

DeviceModel ReadDevice(const Node& node)
{
    node.Known({"Name", "Status", "Error", "Trays", "Colorants", "Attributes", "ColorDefaults"});
    DeviceModel device;
    device.name = node.Required("Name").Text();
    device.status = node.TextOr("Status", "");
    device.error = node.TextOr("Error", "");
    auto& attrs = device.attributes;

    Node trays = node.Get("Trays");
    if (trays.Present()) {
        for (const Node& t : trays.Items()) {
            t.Known({"Name", "Media", "MediaType", "Capacity", "Level"});
            DeviceModel::Tray tray;
            tray.name = t.Required("Name").Text();
            tray.media = t.TextsOr("Media");
            tray.mediaType = t.TextOr("MediaType", "");
            tray.capacity = t.IntegerOr("Capacity", 0);
            tray.level = t.IntegerOr("Level", 0);
            // Trays are numbered from 1 because the size is taken before the push: the first tray
            // writes vidInput1Name, the second writes vidInput2Name.
            size_t n = device.trays.size() + 1;
            attrs[Numbered("vidInput", n, "Name")] = {tray.name};
            attrs[Numbered("vidInput", n, "MaxCapacity")] = {std::to_string(tray.capacity)};
            attrs[Numbered("vidInput", n, "CurrentLevel")] = {std::to_string(tray.level)};
            // Only the first media name becomes the tray's MediaName attribute.
            if (!tray.media.empty()) attrs[Numbered("vidInput", n, "MediaName")] = {tray.media[0]};
            if (!tray.mediaType.empty()) attrs[Numbered("vidInput", n, "MediaType")] = {tray.mediaType};
            device.trays.push_back(std::move(tray));
        }
        // An empty Trays array still sets vidInputNumOfTrays to "0".
        attrs["vidInputNumOfTrays"] = {std::to_string(device.trays.size())};
    }

    Node colorants = node.Get("Colorants");
    if (colorants.Present()) {
        size_t n = 0;
        for (const Node& c : colorants.Items()) {
            c.Known({"Name", "Capacity", "Level"});
            ++n;
            attrs[Numbered("vidMarkerColorant", n, "Value")] = {c.Required("Name").Text()};
            attrs[Numbered("vidMarkerSupply", n, "MaxCapacity")] = {
                std::to_string(c.IntegerOr("Capacity", 0))};
            attrs[Numbered("vidMarkerSupply", n, "Level")] = {std::to_string(c.IntegerOr("Level", 0))};
        }
        // As with trays, three colorants give vidMarkerColorant1Value to vidMarkerColorant3Value
        // and a count of "3".
        attrs["vidMarkerColorantNumOfColorants"] = {std::to_string(n)};
    }

    // Explicit attributes come last so that a fixture can blank or replace a derived one.
    Node explicitAttrs = node.Get("Attributes");
    if (explicitAttrs.Present()) {
        for (auto& [key, value] : explicitAttrs.Entries())
            attrs[key] = value.Scalars();
    }

    Node defaults = node.Get("ColorDefaults");
    if (defaults.Present()) {
        defaults.Known({"Walk", "CurrentOnly"});
        device.walk = ReadDefaults(defaults.Get("Walk"), true);
        device.currentOnly = ReadDefaults(defaults.Get("CurrentOnly"), false);
    }
    return device;
}

LocalizationModel ReadLocalization(const Node& node)
{
    LocalizationModel loc;
    // An absent Localization section keeps all the defaults of LocalizationModel.
    if (!node.Present()) return loc;
    node.Known({"DefaultLocale", "DefaultEncoding", "Locales", "Encodings", "Served", "Texts"});
    loc.defaultLocale = node.TextOr("DefaultLocale", loc.defaultLocale);
    loc.defaultEncoding = node.TextOr("DefaultEncoding", loc.defaultEncoding);
    // The default encoding is checked even when the fixture does not give one, and the message
    // then names the absent DefaultEncoding entry.
    CheckEncoding(node.Get("DefaultEncoding"), loc.defaultEncoding);
    loc.locales = node.TextsOr("Locales");
    loc.encodings = node.TextsOr("Encodings");
    for (const std::string& e : loc.encodings)
        CheckEncoding(node.Get("Encodings"), e);
    loc.served = node.TextsOr("Served");
    Node texts = node.Get("Texts");
    if (texts.Present()) {
        // Texts nest locale, then context, then keyword; the keys become Mac Roman, while the text
        // stays UTF-8.
        for (auto& [locale, contexts] : texts.Entries())
            for (auto& [context, keywords] : contexts.Entries())
                for (auto& [keyword, text] : keywords.Entries())
                    loc.texts[locale][context][keyword] = text.UnicodeText();
    }
    return loc;
}

// An action, and the entry it can't do without (and why), if any.
struct ActionSpec
{
    const char* name;
    sim::FaultAction action;
    const char* needs;
    const char* why;
};

const ActionSpec& ReadAction(const Node& node)
{
    static const ActionSpec kActions[] = {
        {"Status", sim::FaultAction::Status, "Status", "the status the call answers"},
        {"Delay", sim::FaultAction::Delay, "Seconds", "a Delay waits that long"},
        {"Hang", sim::FaultAction::Hang, nullptr, nullptr},
        {"Drop", sim::FaultAction::Drop, nullptr, nullptr},
        {"Empty", sim::FaultAction::Empty, nullptr, nullptr},
        {"Oversize", sim::FaultAction::Oversize, nullptr, nullptr},
        {"Count", sim::FaultAction::Count, "Count", "the count the answer declares"},
        {"Refuse", sim::FaultAction::Refuse, nullptr, nullptr},
        {"Silence", sim::FaultAction::Silence, nullptr, nullptr},
        {"CloseAfter", sim::FaultAction::CloseAfter, "Bytes", "the bytes sent before the close"},
        {"Reset", sim::FaultAction::Reset, nullptr, nullptr},
    };
    std::string name = node.Text();
    for (const ActionSpec& spec : kActions)
        if (name == spec.name) return spec;
    // Fail never returns, so no return statement is needed after it.
    node.Fail("unknown action \"" + name + "\"");
}

// A rule of the server that lists hosts.
sim::FaultRule ReadRule(const Node& node, const std::vector<std::string>& hosts)
{
    node.Known({"Call", "Key", "Occurrence", "Action", "Status", "Seconds", "Count", "Bytes"});
    sim::FaultRule rule;
    // ReadServer has already made sure hosts is not empty; FaultBook matches this host through
    // ServesHost, so the rule fits a call to any of the server's hosts.
    rule.host = hosts.front(); // names the server, so all its hosts
    // A rule that could never fire is refused, and so is one that would fire on every call by
    // mistake: a fixture's author would look for its effect in vain.
    const FaultBook::ServerCall* call = nullptr;
    if (Node named = node.Get("Call"); named.Present()) {
        rule.call = named.Text();
        // An empty Call would behave like no Call at all, so it is refused.
        if (rule.call.empty()) named.Fail("empty (a rule without Call fits every call)");
        call = FaultBook::FindCall(rule.call);
        if (!call) named.Fail("unknown call \"" + rule.call + "\" (docs/lyr.md lists the calls a rule can name)");
    }
    Node key = node.Get("Key");
    rule.key = key.Present() ? key.Text() : "";
    // A Key without a Call is allowed and matches that key on any call.
    if (!rule.key.empty() && call && !call->keyed)
        key.Fail(rule.call + " has no key (docs/lyr.md lists each call's key)");
    // For a connect rule, the key is a host, and it must be one the server serves; numeric hosts
    // are compared by address.
    if (!rule.key.empty() && rule.call == "INIT_connect" && !ServesHost(hosts, rule.key))
        key.Fail("the server does not serve \"" + rule.key + "\"");
    rule.occurrence = int(node.IntegerOr("Occurrence", 0));
    if (rule.occurrence < 0) node.Get("Occurrence").Fail("expected 0 or more");
    Node actionNode = node.Required("Action");
    const ActionSpec& action = ReadAction(actionNode);
    rule.action = action.action;
    // For example, a Status action with no Status entry fails with "missing Status (the status the
    // call answers)".
    if (action.needs && !node.Get(action.needs).Present())
        node.Fail(std::string("missing ") + action.needs + " (" + action.why + ")");
    // Refuse is only allowed on INIT_connect or on a rule that names no Call.
    if (rule.action == sim::FaultAction::Refuse && !rule.call.empty() && rule.call != "INIT_connect")
        actionNode.Fail("Refuse refuses a connect; it never fires on " + rule.call);
    // Status, Count and Bytes are read whatever the action is, and default to 0 when absent.
    rule.status = LyricaStatus(node.IntegerOr("Status", 0));
    Node seconds = node.Get("Seconds");
    rule.seconds = seconds.Present() ? seconds.Real() : 0;
    rule.count = node.IntegerOr("Count", 0);
    rule.bytes = node.IntegerOr("Bytes", 0);
    if (rule.bytes < 0) node.Get("Bytes").Fail("expected 0 or more");
    return rule;
}

ServerModel ReadServer(const Node& node, std::vector<sim::FaultRule>& rules)
{
    node.Known({"Hosts", "Transport", "Latency", "Features", "JobCount", "Devices", "Localization", "ColorProfiles",
                "Faults"});
    ServerModel server;
    Node hosts = node.Required("Hosts");
    for (const Node& host : hosts.Items())
        server.hosts.push_back(host.Text());
    if (server.hosts.empty()) hosts.Fail("expected at least one host");
    // Nothing may name an address off this machine.
    for (const std::string& host : server.hosts) {
        in_addr address;
        if (NumericHost(host, address) && (ntohl(address.s_addr) >> 24) != 127)
            hosts.Fail("\"" + host + "\" is neither a name nor a loopback address");
    }
    // Any Transport other than InProcess or Loopback is refused; InProcess is the default.
    std::string transport = node.TextOr("Transport", "InProcess");
    if (transport == "Loopback")
        server.transport = ServerModel::Transport::Loopback;
    else if (transport != "InProcess")
        node.Get("Transport").Fail("expected InProcess or Loopback");
    Node latency = node.Get("Latency");
    server.latency = latency.Present() ? latency.Real() : 0;

    Node features = node.Get("Features");
    if (features.Present()) {
        for (const Node& pair : features.Items()) {
            // Each feature is a two-element array of name and value; any other length fails.
            std::vector<Node> parts = pair.Items();
            if (parts.size() != 2) pair.Fail("expected a name and a value");
            server.features.emplace_back(parts[0].Text(), parts[1].Text());
        }
    }
    server.jobCount = node.IntegerOr("JobCount", 0);
    Node devices = node.Get("Devices");
    if (devices.Present())
        for (const Node& d : devices.Items())
            server.devices.push_back(ReadDevice(d));
    server.localization = ReadLocalization(node.Get("Localization"));

    Node profiles = node.Get("ColorProfiles");
    if (profiles.Present()) {
        profiles.Known({"Accounts", "Profiles", "DeviceLinks"});
        Node accounts = profiles.Get("Accounts");
        if (accounts.Present())
            for (auto& [account, password] : accounts.Entries())
                server.accounts[account] = password.Text();
        Node map = profiles.Get("Profiles");
        if (map.Present())
            for (auto& [description, id] : map.Entries())
                server.profiles[description] = id.Text();
        Node links = profiles.Get("DeviceLinks");
        if (links.Present()) {
            for (const Node& l : links.Items()) {
                l.Known({"Source", "Target", "Name", "Intent"});
                DeviceLinkModel link;
                link.source = l.Required("Source").Text();
                link.target = l.Required("Target").Text();
                link.name = l.Required("Name").Text();
                link.intent = int(l.IntegerOr("Intent", 0));
                // The allowed range is 0 to 30 inclusive; an absent Intent gives 0.
                if (link.intent < 0 || link.intent > 30) l.Get("Intent").Fail("expected 0 to 30");
                server.deviceLinks.push_back(std::move(link));
            }
        }
    }

    Node faults = node.Get("Faults");
    if (faults.Present())
        for (const Node& f : faults.Items())
            rules.push_back(ReadRule(f, server.hosts));
    return server;
}

} // namespace

bool ReadFixture(std::string xml, Fixture& out, std::string& error)
{
    // One copy of the bytes at a time: the data while the list is read, the servers' program's
    // copy once the list is gone.
    using Holder = std::unique_ptr<const void, void (*)(CFTypeRef)>;
    // The string is taken by value and emptied right after the copy into CFData, so there is only
    // one copy of the bytes. If the CFData cannot be created, the holder is null and unique_ptr
    // never calls CFRelease on it.
    Holder data(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(xml.data()), CFIndex(xml.size())), CFRelease);
    std::string().swap(xml);
    CFErrorRef cfError = nullptr;
    Holder plist(
        CFPropertyListCreateWithData(nullptr, CFDataRef(data.get()), kCFPropertyListImmutable, nullptr, &cfError),
        CFRelease);
    // The holder releases any CFError that was returned, whether parsing succeeded or failed.
    Holder errorHolder(cfError, CFRelease);
    if (!plist) {
        error = "fixture: not a property list";
        Holder why(cfError ? CFErrorCopyDescription(cfError) : nullptr, CFRelease);
        std::string reason;
        // The reason is added only when it can be read as UTF-8 and is not empty.
        if (why && UTF8Bytes(CFStringRef(why.get()), reason) && !reason.empty()) error += " (" + reason + ")";
        return false;
    }
    try {
        Fixture fixture;
        Node root(plist.get(), "fixture");
        root.Known({"Servers"});
        for (const Node& s : root.Required("Servers").Items()) {
            ServerModel server = ReadServer(s, fixture.rules);
            for (const std::string& host : server.hosts)
                if (fixture.Find(host)) s.Fail("host \"" + host + "\" is served twice");
            fixture.servers.push_back(std::move(server));
        }
        // The tree is released before the bytes are copied; no Node that borrows from it is used
        // after this point.
        plist.reset();
        auto bytes = CFDataRef(data.get());
        fixture.bytes.assign(reinterpret_cast<const char*>(CFDataGetBytePtr(bytes)), size_t(CFDataGetLength(bytes)));
        // out is written only on success, so on any failure the caller's Fixture stays as it was.
        out = std::move(fixture);
        return true;
    } catch (const Malformed& m) {
        error = m.message;
        return false;
    }
}

bool NumericHost(const std::string& host, in_addr& address)
{
    in_addr parsed;
    if (!inet_aton(host.c_str(), &parsed)) return false;
    // address is written only when parsing succeeds.
    address = parsed;
    return true;
}

bool ServesHost(const std::vector<std::string>& hosts, const std::string& host)
{
    in_addr wanted, other;
    bool numeric = NumericHost(host, wanted);
    for (const std::string& h : hosts)
        if (numeric ? NumericHost(h, other) && other.s_addr == wanted.s_addr : h == host) return true;
    return false;
}

const ServerModel* Fixture::Find(const std::string& host) const
{
    // The first server that serves the host wins.
    for (const ServerModel& s : servers)
        if (ServesHost(s.hosts, host)) return &s;
    return nullptr;
}

std::string ScopeOfKey(const std::string& key)
{
    size_t i = 0;
    while (i < key.size() && key[i] >= 'a' && key[i] <= 'z')
        ++i;
    // Example: in "vidInput1Name" the lowercase run "vid" ends at the uppercase 'I', and the next
    // lowercase run ends at '1', which gives "vidInput". A key that starts with an uppercase
    // letter, is all lowercase, or has no uppercase letter after its first lowercase run gets
    // "general".
    if (i == 0 || i >= key.size() || key[i] < 'A' || key[i] > 'Z') return "general";
    size_t j = i + 1;
    while (j < key.size() && key[j] >= 'a' && key[j] <= 'z')
        ++j;
    return key.substr(0, j);
}

} // namespace lyrica
