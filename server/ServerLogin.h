// ServerLogin: the account and password of the colour-profile server session, settings read from a
// property list (never from code): the file KORVO_SERVER_LOGIN names, else the panel bundle's
// Resources/ServerLogin.plist, a dictionary with the texts "Account" and "Password". Missing file or
// key: the guest account "GUEST" and an empty password. The texts are wiped when the object goes.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <string>
#include <vector>

class ServerLogin
{
public:
    static constexpr const char* kEnvironmentVariable = "KORVO_SERVER_LOGIN";

    // Reads the settings; a file that exists but can't be read as such a dictionary gives the
    // defaults and one line on standard error naming the file (never a value from it).
    explicit ServerLogin(CFBundleRef bundle);
    ~ServerLogin();
    ServerLogin(const ServerLogin&) = delete;
    ServerLogin& operator=(const ServerLogin&) = delete;

    const char* Account() const { return mAccount.data(); }
    const char* Password() const { return mPassword.data(); }

private:
    static std::string SettingsPath(CFBundleRef bundle);
    void Read(const std::string& path);
    static void Take(CFDictionaryRef settings, const char* key, std::vector<char>& into);
    static void Set(std::vector<char>& into, const char* text);

    std::vector<char> mAccount;
    std::vector<char> mPassword;
};
