// SettingsFile: a panel's settings file that the user or an installer provides (the job-notes keys,
// the colour-profile login): a property list read whole within a limit into its dictionary, or
// refused with why, in words that name the file.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <cstddef>
#include <string>

class SettingsFile
{
public:
    // The file that variable names when it is set and not empty, else the bundle's
    // Resources/<resource>.plist when it has one. kind says what such a file is, for the
    // refusals ("key file"); a file of more than limit bytes (whole KB or MB) is refused, and so
    // is a folder, a FIFO or a device, without being opened.
    SettingsFile(const char* variable, CFBundleRef bundle, const char* resource, const char* kind,
                 size_t limit);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // There is a file to read: the variable named one, or the bundle holds one.
    bool Chosen() const { return !mName.empty(); }
    // The file's dictionary (borrowed); null when there is no file or it was refused.
    CFDictionaryRef Settings() const { return mSettings; }
    // The file as a message names it: its path, followed by " (VARIABLE)" when the variable
    // named it.
    const std::string& Name() const { return mName; }
    // Why a chosen file gives no dictionary ("no such file", "not a key file (not a dictionary)");
    // empty otherwise.
    const std::string& Problem() const { return mProblem; }
    // A refusal of what the file holds, in its kind's words: "not a key file (why)".
    std::string NotA(const std::string& why) const;

private:
    // The bundle's Resources/<resource>.plist, or "" when it has none.
    static std::string BundlePath(CFBundleRef bundle, const char* resource);
    void Read(const std::string& path, size_t limit);

    std::string mKind;
    std::string mName;
    std::string mProblem;
    CFDictionaryRef mSettings = nullptr;
};
