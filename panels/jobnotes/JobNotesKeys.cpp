/*
 * Loads the job-notes keys from a settings file into fixed arrays. Load lets SettingsFile choose
 * and parse the file, then copies each required data item with CopyItem. On success it marks the
 * keys valid with an empty problem; otherwise it answers a fresh Failed object carrying only the
 * message. Each object wipes its key arrays when it is destroyed.
 */
#include "JobNotesKeys.h"

#include "PDE/SettingsFile.h"

#include <cstdio>
#include <cstring>
#include <string.h>

namespace {

// A keys file is a few hundred bytes; anything much larger is not one.
constexpr size_t kMaxFileSize = 64 * 1024;

// The data item of exactly size bytes into into; false when the settings hold no such item.
bool CopyItem(CFDictionaryRef settings, const char* name, unsigned char* into, size_t size)
{
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingASCII);
    const void* value = key ? CFDictionaryGetValue(settings, key) : nullptr;
    if (key) CFRelease(key);
    // An item of the wrong type or any other length is refused; a 15-byte NoteIV fails where 16
    // are needed.
    if (!value || CFGetTypeID(value) != CFDataGetTypeID() ||
        CFDataGetLength(static_cast<CFDataRef>(value)) != static_cast<CFIndex>(size))
        return false;
    std::memcpy(into, CFDataGetBytePtr(static_cast<CFDataRef>(value)), size);
    return true;
}

} // namespace

// A default object is invalid and says nothing was loaded, so gJobNotesKeys reads as invalid until
// Initialize loads it.
JobNotesKeys::JobNotesKeys() : mProblem("job-notes keys: none loaded") {}

JobNotesKeys::~JobNotesKeys()
{
    explicit_bzero(mNoteKeyTable, sizeof mNoteKeyTable);
    explicit_bzero(mNoteIV, sizeof mNoteIV);
    explicit_bzero(mTokenTransportKey, sizeof mTokenTransportKey);
}

JobNotesKeys JobNotesKeys::Failed(std::string problem)
{
    JobNotesKeys keys;
    keys.mProblem = std::move(problem);
    return keys;
}

JobNotesKeys JobNotesKeys::Load(CFBundleRef bundle)
{
    SettingsFile file(kEnvironmentVariable, bundle, "JobNotesKeys", "key file", kMaxFileSize);
    // The bundle ships none: an installer puts the controller's file there.
    if (!file.Chosen())
        return Failed(std::string("job-notes keys: no key file (") + kEnvironmentVariable +
                      " is not set and the bundle's resources hold no JobNotesKeys.plist)");

    std::string problem = file.Problem();
    JobNotesKeys keys;
    if (file.Settings()) {
        const struct
        {
            const char* name;
            unsigned char* into;
            size_t size;
        } items[] = {{"NoteKeyTable", keys.mNoteKeyTable, kNoteKeyTableSize},
                     {"NoteIV", keys.mNoteIV, kNoteIVSize},
                     {"TokenTransportKey", keys.mTokenTransportKey, kTokenTransportKeySize}};
        // The first missing item stops the loop; bytes already copied into keys are dropped
        // because Failed builds a new object.
        for (const auto& item : items) {
            if (!CopyItem(file.Settings(), item.name, item.into, item.size)) {
                problem = file.NotA(std::string("it needs the data item \"") + item.name + "\" of " +
                                    std::to_string(item.size) + " bytes");
                break;
            }
        }
    }
    // Valid only when neither the file nor any item reported a problem.
    if (problem.empty()) {
        keys.mValid = true;
        keys.mProblem.clear();
        return keys;
    }
    problem = "job-notes keys: " + file.Name() + ": " + problem;
    std::fprintf(stderr, "%s\n", problem.c_str());
    return Failed(problem); // no partial key material is kept
}
