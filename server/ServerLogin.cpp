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
            Take(static_cast<CFDictionaryRef>(settings), "Account", mAccount);
            Take(static_cast<CFDictionaryRef>(settings), "Password", mPassword);
        }
        CFRelease(url);
    }
    if (!read)
        std::fprintf(stderr,
                     "ServerLogin: %s is not a readable login settings file; using the guest account\n",
                     path.c_str());
}

void ServerLogin::Take(CFDictionaryRef settings, const char* key, std::vector<char>& into)
{
    CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingASCII);
    const void* value = name ? CFDictionaryGetValue(settings, name) : nullptr;
    if (name) CFRelease(name);
    if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return;
    auto text = static_cast<CFStringRef>(value);
    CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(text), kCFStringEncodingUTF8) + 1;
    std::vector<char> converted(size_t(size), '\0');
    if (CFStringGetCString(text, converted.data(), size, kCFStringEncodingUTF8)) {
        explicit_bzero(into.data(), into.size());
        into.swap(converted);
    }
    explicit_bzero(converted.data(), converted.size());
}

void ServerLogin::Set(std::vector<char>& into, const char* text)
{
    into.assign(text, text + std::strlen(text) + 1);
}
