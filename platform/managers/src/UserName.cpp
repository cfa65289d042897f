// The user's name from the passwd database (the entry of the effective user).
#include <CoreFoundation/CFString.h>
#include <CoreServices/UserName.h>

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The login name and the full name (the first field of the comment), either may be empty.
void LookUp(std::string& login, std::string& fullName)
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        login = found->pw_name ? found->pw_name : "";
        const std::string comment = found->pw_gecos ? found->pw_gecos : "";
        fullName = comment.substr(0, comment.find(','));
    }
    if (login.empty())
        for (const char* variable : {"USER", "LOGNAME"})
            if (const char* value = std::getenv(variable); value && *value) {
                login = value;
                break;
            }
    if (login.empty())
        login = std::to_string(geteuid());
}

}  // namespace

extern "C" {

CFStringRef CSCopyUserName(Boolean useShortName)
{
    std::string login, fullName;
    LookUp(login, fullName);
    const std::string& name = useShortName || fullName.empty() ? login : fullName;
    CFStringRef result = CFStringCreateWithCString(kCFAllocatorDefault, name.c_str(), kCFStringEncodingUTF8);
    // A passwd entry that is not UTF-8 is read byte for byte.
    return result ? result : CFStringCreateWithCString(kCFAllocatorDefault, name.c_str(), kCFStringEncodingISOLatin1);
}
}
