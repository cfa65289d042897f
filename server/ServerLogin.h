// ServerLogin: the account and password of the colour-profile server session, settings read from a
// property list (never from code): the file KORVO_SERVER_LOGIN names, else the panel bundle's
// Resources/ServerLogin.plist, a dictionary with the texts "Account" and "Password". No file: the
// guest account "GUEST" and an empty password; a file without a password: an empty one. A file
// whose account is missing, empty or no text is refused, so that its password never goes out
// with the guest account; so is one whose password is there but no text. The frameworks read
// text arguments as Mac Roman, so both go as Mac Roman bytes; a setting with a character Mac
// Roman lacks can't be sent. A setting longer than kLongestSetting characters is no account or
// password: the file is refused. The texts are wiped when the object goes.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <string>
#include <vector>

class SettingsFile;

class ServerLogin
{
public:
    static constexpr const char* kEnvironmentVariable = "KORVO_SERVER_LOGIN";
    // The longest account or password read, in characters: far beyond any real one, so that a
    // file of megabytes is refused as it is read rather than copied into every session.
    static constexpr long kLongestSetting = 1024;

    // Reads the settings. A file that is refused gives the defaults and one line on standard
    // error naming the file, the variable when it named the file, and why (never a value from
    // it); so does a missing file the variable names (the bundle's need not be there).
    explicit ServerLogin(CFBundleRef bundle);
    ~ServerLogin();
    ServerLogin(const ServerLogin&) = delete;
    ServerLogin& operator=(const ServerLogin&) = delete;

    // The Mac Roman bytes to send.
    const char* Account() const { return mAccount.data(); }
    const char* Password() const { return mPassword.data(); }
    // The account as the settings spell it (UTF-8), to name it to the user.
    const std::string& AccountName() const { return mAccountName; }
    // "Account" or "Password" when that setting has a character Mac Roman lacks (the account first),
    // else null: then the login must not be sent.
    const char* UnsendableSetting() const { return mUnsendable; }

private:
    // Takes the settings of the file's dictionary; "" or why the file is refused.
    std::string Read(const SettingsFile& file);
    // The setting's text, when the dictionary holds one, as Mac Roman bytes into into; false when
    // it has a character Mac Roman lacks. name, when given, receives the text in UTF-8.
    static bool Take(CFDictionaryRef settings, const char* key, std::vector<char>& into, std::string* name);
    // What the dictionary holds under the key, of any type, else null.
    static CFTypeRef Value(CFDictionaryRef settings, const char* key);
    // The setting's text, when the dictionary holds one as a string, else null.
    static CFStringRef Setting(CFDictionaryRef settings, const char* key);
    static void Set(std::vector<char>& into, const char* text);

    std::vector<char> mAccount;
    std::vector<char> mPassword;
    std::string mAccountName;
    const char* mUnsendable = nullptr;
};
