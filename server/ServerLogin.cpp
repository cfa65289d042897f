#include "ServerLogin.h"

#include "PDE/PropertyListFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string.h>
#include <sys/stat.h>

ServerLogin::ServerLogin(CFBundleRef bundle)
{
    Set(mAccount, "GUEST");
    Set(mPassword, "");
    mAccountName = "GUEST";
    std::string path = SettingsPath(bundle);
    if (!path.empty()) Read(path);
}

ServerLogin::~ServerLogin()
{
    explicit_bzero(mAccount.data(), mAccount.size());
    explicit_bzero(mPassword.data(), mPassword.size());
}

std::string ServerLogin::SettingsPath(CFBundleRef bundle)
{
    const char* chosen = std::getenv(kEnvironmentVariable);
    if (chosen && *chosen) return chosen;
    CFURLRef url =
        bundle ? CFBundleCopyResourceURL(bundle, CFSTR("ServerLogin"), CFSTR("plist"), nullptr) : nullptr;
    if (!url) return {};
    char path[PATH_MAX];
    Boolean found = CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path);
    CFRelease(url);
    return found ? path : std::string();
}

void ServerLogin::Read(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 && errno == ENOENT) return;
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.data()), CFIndex(path.size()), false);
    bool read = false;
    if (url) {
        PropertyListFile file(url, false, kCFPropertyListImmutable);
        CFPropertyListRef settings = file.GetPropertyList();
        read = settings && CFGetTypeID(settings) == CFDictionaryGetTypeID();
        if (read) {
            auto dictionary = static_cast<CFDictionaryRef>(settings);
            if (!Take(dictionary, "Account", mAccount, &mAccountName))
                mUnsendable = "Account";
            else if (!Take(dictionary, "Password", mPassword, nullptr))
                mUnsendable = "Password";
        }
        CFRelease(url);
    }
    if (!read)
        std::fprintf(stderr,
                     "ServerLogin: %s is not a readable login settings file; using the guest account\n",
                     path.c_str());
}

bool ServerLogin::Take(CFDictionaryRef settings, const char* key, std::vector<char>& into, std::string* name)
{
    CFStringRef keyString = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingASCII);
    const void* value = keyString ? CFDictionaryGetValue(settings, keyString) : nullptr;
    if (keyString) CFRelease(keyString);
    if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return true;
    auto text = static_cast<CFStringRef>(value);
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

void ServerLogin::Set(std::vector<char>& into, const char* text)
{
    into.assign(text, text + std::strlen(text) + 1);
}
