/*
 * Keeps a process-wide journal of calls under one mutex. A CallLog gathers space-separated
 * "label=value" arguments and a match key. Done appends one entry with the name, arguments, status
 * and calling thread, dropping the oldest entry once there are more than kJournalEntries.
 * JournalCopy and JournalClear read and reset the journal under the same mutex.
 */
#include "Journal.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace lyrica {

namespace {

// The newest entries are kept; a test reads a few calls, a long demo must not grow without end.
constexpr size_t kJournalEntries = 20000;
// Text arguments, and the key taken from them, are cut to this many characters.
constexpr size_t kArgumentText = 120;

std::mutex gMutex;
std::deque<sim::JournalEntry> gEntries;

std::string Quoted(const char* value)
{
    if (!value) return "NULL";
    std::string s(value, strnlen(value, kArgumentText));
    // A nonzero character after the cut means the text was longer; for example, a 200-character
    // value shows its first 120 characters followed by ...".
    return "\"" + s + (value[s.size()] ? "...\"" : "\"");
}

} // namespace

void CallLog::Append(const char* label, const std::string& text)
{
    if (!mArgs.empty()) mArgs += ' ';
    mArgs += label;
    mArgs += '=';
    mArgs += text;
}

CallLog& CallLog::Text(const char* label, const char* value)
{
    Append(label, Quoted(value));
    return *this;
}

CallLog& CallLog::Int(const char* label, long long value)
{
    Append(label, std::to_string(value));
    return *this;
}

CallLog& CallLog::Pointer(const char* label, const void* value)
{
    Append(label, value ? "set" : "NULL");
    return *this;
}

CallLog& CallLog::Key(const char* label, const char* value)
{
    // A null value leaves the key text empty, while the recorded argument reads NULL.
    mKey = value ? std::string(value, strnlen(value, kArgumentText)) : std::string();
    return Text(label, value);
}

CallLog& CallLog::Key(const char* label, long long value)
{
    mKey = std::to_string(value);
    return Int(label, value);
}

LyricaStatus CallLog::Done(LyricaStatus status)
{
    std::lock_guard lock(gMutex);
    gEntries.push_back({mName, mArgs, status, std::this_thread::get_id()});
    // Each call pushes one entry, so one pop is enough to keep the journal at its limit.
    if (gEntries.size() > kJournalEntries) gEntries.pop_front();
    return status;
}

std::vector<sim::JournalEntry> JournalCopy()
{
    std::lock_guard lock(gMutex);
    return {gEntries.begin(), gEntries.end()};
}

void JournalClear()
{
    std::lock_guard lock(gMutex);
    gEntries.clear();
}

} // namespace lyrica
