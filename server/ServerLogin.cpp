#include "ServerLogin.h"

#include <Platform/WholeFile.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string.h>

ServerLogin::ServerLogin(CFBundleRef bundle)
{
    Set(mAccount, "GUEST");
    Set(mPassword, "");
    mAccountName = "GUEST";
    const char* chosen = std::getenv(kEnvironmentVariable);
    if (chosen && *chosen)
        Read(chosen, true);
    else if (std::string path = BundleSettingsPath(bundle); !path.empty())
        Read(path, false);
}

ServerLogin::~ServerLogin()
{
    explicit_bzero(mAccount.data(), mAccount.size());
    explicit_bzero(mPassword.data(), mPassword.size());
}

std::string ServerLogin::BundleSettingsPath(CFBundleRef bundle)
{
    CFURLRef url =
        bundle ? CFBundleCopyResourceURL(bundle, CFSTR("ServerLogin"), CFSTR("plist"), nullptr) : nullptr;
    if (!url) return {};
    char path[PATH_MAX];
    Boolean found = CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path);
    CFRelease(url);
    return found ? path : std::string();
}

void ServerLogin::Read(const std::string& path, bool named)
{
    std::string bytes;
    platform::cf::WholeFileError problem = platform::cf::ReadWholeFile(path.c_str(), bytes);
    const char* why = nullptr;
    std::string longWhy;
    if (problem != platform::cf::WholeFileError::None) {
        // The bundle need not hold a file; one the variable names is the user's choice.
        if (!named && problem == platform::cf::WholeFileError::Missing) return;
        why = platform::cf::WholeFileErrorText(problem);
    } else {
        CFDataRef data =
            CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()), CFIndex(bytes.size()));
        explicit_bzero(bytes.data(), bytes.size());
        std::string().swap(bytes);
        CFPropertyListRef settings =
            data ? CFPropertyListCreateWithData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr, nullptr)
                 : nullptr;
        if (data) CFRelease(data);
        auto dictionary = settings && CFGetTypeID(settings) == CFDictionaryGetTypeID()
                              ? static_cast<CFDictionaryRef>(settings)
                              : nullptr;
        for (const char* key : {"Account", "Password"}) {
            CFStringRef text = dictionary ? Setting(dictionary, key) : nullptr;
            if (longWhy.empty() && text && CFStringGetLength(text) > kLongestSetting)
                longWhy = std::string("\"") + key + "\" is longer than " + std::to_string(kLongestSetting) +
                          " characters";
        }
        if (!longWhy.empty()) {
            why = longWhy.c_str();
        } else if (dictionary) {
            if (!Take(dictionary, "Account", mAccount, &mAccountName))
                mUnsendable = "Account";
            else if (!Take(dictionary, "Password", mPassword, nullptr))
                mUnsendable = "Password";
        } else {
            why = "not a login settings file";
        }
        if (settings) CFRelease(settings);
    }
    if (why)
        std::fprintf(stderr, "ServerLogin: %s%s: %s; using the guest account\n", path.c_str(),
                     named ? (std::string(" (") + kEnvironmentVariable + ")").c_str() : "", why);
}

bool ServerLogin::Take(CFDictionaryRef settings, const char* key, std::vector<char>& into, std::string* name)
{
    CFStringRef text = Setting(settings, key);
    if (!text) return true;
    const CFIndex length = CFStringGetLength(text);
    // Mac Roman is one byte a character.
    std::vector<char> converted(size_t(length) + 1, '\0');
    const bool sendable = CFStringGetCString(text, converted.data(), length + 1, kCFStringEncodingMacRoman);
    if (sendable) {
        explicit_bzero(into.data(), into.size());
        into.swap(converted);
        if (name) {
            std::vector<char> utf8(
                size_t(CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8)) + 1, '\0');
            if (CFStringGetCString(text, utf8.data(), CFIndex(utf8.size()), kCFStringEncodingUTF8))
                *name = utf8.data();
        }
    }
    explicit_bzero(converted.data(), converted.size());
    return sendable;
}

CFStringRef ServerLogin::Setting(CFDictionaryRef settings, const char* key)
{
    CFStringRef keyString = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingASCII);
    const void* value = keyString ? CFDictionaryGetValue(settings, keyString) : nullptr;
    if (keyString) CFRelease(keyString);
    return value && CFGetTypeID(value) == CFStringGetTypeID() ? static_cast<CFStringRef>(value) : nullptr;
}

void ServerLogin::Set(std::vector<char>& into, const char* text)
{
    into.assign(text, text + std::strlen(text) + 1);
}
