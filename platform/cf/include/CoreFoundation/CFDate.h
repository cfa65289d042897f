// Time values of the CoreFoundation subset. The process has one clock (Platform/Clock.h) that the
// run loop, the toolbox's timers and the server frameworks read.
#pragma once

#include <CoreFoundation/CFBase.h>

typedef double CFTimeInterval;
typedef CFTimeInterval CFAbsoluteTime;
