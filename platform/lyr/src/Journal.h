// The journal of calls into the frameworks, and the record one call builds of itself: name, arguments
// without secrets, the key that fault rules match, the status it answered, the calling thread.
#pragma once

#include <lyr10/LyricaSimulation.h>

#include <string>
#include <vector>

namespace lyrica {

class CallLog
{
public:
    explicit CallLog(const char* name) : mName(name) {}

    CallLog& Text(const char* label, const char* value);
    CallLog& Int(const char* label, long long value);
    CallLog& Pointer(const char* label, const void* value);
    // The argument fault rules match as the call's key (also recorded as an argument).
    CallLog& Key(const char* label, const char* value);
    CallLog& Key(const char* label, long long value);

    const std::string& Name() const { return mName; }
    const std::string& KeyText() const { return mKey; }

    // Records the call with its status; answers status.
    LyricaStatus Done(LyricaStatus status);

private:
    void Append(const char* label, const std::string& text);

    std::string mName, mArgs, mKey;
};

std::vector<sim::JournalEntry> JournalCopy();
void JournalClear();

} // namespace lyrica
