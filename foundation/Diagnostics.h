// Diagnostics: the silent failure record QalAssert, DebugPrintf, MyDebugMessage (printed only
// when PDEDebug is set) and the assertion that stops on a programming error.
#pragma once

#include <MacTypes.h>

// Built at failure points; records and prints nothing.
class QalAssert
{
public:
    QalAssert(bool failed, const char* message, const char* file, int line, OSStatus status = 0);
    virtual ~QalAssert() = default;
};

// printf-style; prints nothing.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints "%s (%d)\n" to standard output and flushes it, only when PDEDebug is set.
void MyDebugMessage(const char* text, int number);

// Prints "file:line: failed assertion `condition'" to standard error and aborts.
[[noreturn]] void QalAssertFailed(const char* condition, const char* file, unsigned line);

// A condition that must hold with any input; checked in every build.
#define QAL_ASSERT(condition) ((condition) ? (void)0 : QalAssertFailed(#condition, __FILE__, __LINE__))
