/*
 * Builds the login sent to the server: the guest account with an empty password unless a chosen
 * settings file supplies an account. Credentials are kept as NUL-terminated Mac Roman bytes and
 * wiped with explicit_bzero when replaced or destroyed, with mAccountName holding a UTF-8 copy of
 * the account. Read checks lengths and kinds before taking either value, so a file refused on
 * those grounds leaves the guest login, and its reason is printed to standard error.
 */
#include "ServerLogin.h"

#include "PDE/SettingsFile.h"

#include <Platform/WholeFile.h>

#include <cstdio>
#include <cstring>
#include <string.h>

ServerLogin::ServerLogin(CFBundleRef bundle)
{
    Set(mAccount, "GUEST");
    Set(mPassword, "");
    mAccountName = "GUEST";
    SettingsFile file(kEnvironmentVariable, bundle, "ServerLogin", "login settings file",
                      platform::cf::kWholeFileLimit);
    // With no settings file chosen, the guest login is kept silently.
    if (!file.Chosen()) return;
    const std::string why = file.Settings() ? Read(file) : file.Problem();
    if (!why.empty())
        std::fprintf(stderr, "ServerLogin: %s: %s; using the guest account\n", file.Name().c_str(),
                     why.c_str());
}

ServerLogin::~ServerLogin()
{
    explicit_bzero(mAccount.data(), mAccount.size());
    explicit_bzero(mPassword.data(), mPassword.size());
}

std::string ServerLogin::Read(const SettingsFile& file)
{
    CFDictionaryRef settings = file.Settings();
    for (const char* key : {"Account", "Password"}) {
        CFStringRef text = Setting(settings, key);
        // Both keys are checked before either is taken, so an overlong password also keeps the
        // guest account.
        if (text && CFStringGetLength(text) > kLongestSetting)
            return std::string("\"") + key + "\" is longer than " + std::to_string(kLongestSetting) +
                   " characters";
    }
    // The password belongs to the account: without the account it would go out with the guest's.
    CFStringRef account = Setting(settings, "Account");
    if (!account || CFStringGetLength(account) == 0)
        return file.NotA("it needs the text \"Account\", not empty");
    // A password of another kind is no empty one: sent as such it would only be refused.
    if (Value(settings, "Password") && !Setting(settings, "Password"))
        return file.NotA("its \"Password\" is not text");
    // The account is taken first. If it cannot be converted, both values stay the guest's, and
    // mUnsendable names the key that failed.
    if (!Take(settings, "Account", mAccount, &mAccountName))
        mUnsendable = "Account";
    else if (!Take(settings, "Password", mPassword, nullptr))
        mUnsendable = "Password";
    return {};
}

bool ServerLogin::Take(CFDictionaryRef settings, const char* key, std::vector<char>& into, std::string* name)
{
    CFStringRef text = Setting(settings, key);
    // An absent or non-text value leaves into as it was: no "Password" keeps the empty one.
    if (!text) return true;
    const CFIndex length = CFStringGetLength(text);
    // Mac Roman is one byte a character.
    std::vector<char> converted(size_t(length) + 1, '\0');
    // This fails when a character has no Mac Roman form; into is then left unchanged.
    const bool sendable = CFStringGetCString(text, converted.data(), length + 1, kCFStringEncodingMacRoman);
    if (sendable) {
        // The old secret is wiped before the swap; converted then holds the wiped bytes and is
        // wiped again below.
        explicit_bzero(into.data(), into.size());
        into.swap(converted);
        if (name) {
            std::vector<char> utf8(
                size_t(CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8)) + 1, '\0');
            // The UTF-8 buffer is sized for the worst case; if conversion still fails, the name
            // keeps its old value.
            if (CFStringGetCString(text, utf8.data(), CFIndex(utf8.size()), kCFStringEncodingUTF8))
                *name = utf8.data();
        }
    }
    explicit_bzero(converted.data(), converted.size());
    return sendable;
}

CFTypeRef ServerLogin::Value(CFDictionaryRef settings, const char* key)
{
    CFStringRef keyString = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingASCII);
    // The value is borrowed from the dictionary; only the key string made here is released.
    const void* value = keyString ? CFDictionaryGetValue(settings, keyString) : nullptr;
    if (keyString) CFRelease(keyString);
    return value;
}

CFStringRef ServerLogin::Setting(CFDictionaryRef settings, const char* key)
{
    CFTypeRef value = Value(settings, key);
    return value && CFGetTypeID(value) == CFStringGetTypeID() ? static_cast<CFStringRef>(value) : nullptr;
}

void ServerLogin::Set(std::vector<char>& into, const char* text)
{
    // The terminating NUL is copied too, so the vector can be sent as a C string.
    into.assign(text, text + std::strlen(text) + 1);
}
