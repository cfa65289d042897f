/*
 * Only MyDebugMessage and QalAssertFailed produce output; the QalAssert constructor and
 * DebugPrintf ignore their arguments.
 */
#include "Diagnostics.h"

#include <cstdio>
#include <cstdlib>

QalAssert::QalAssert(bool, const char*, const char*, int, OSStatus) {}

void DebugPrintf(const char*, ...) {}

void MyDebugMessage(const char* text, int number)
{
    if (!std::getenv("PDEDebug"))
        return;
    std::printf("%s (%d)\n", text ? text : "", number);
    std::fflush(stdout);
}

void QalAssertFailed(const char* condition, const char* file, unsigned line)
{
    std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", file, line, condition);
    std::abort();
}
