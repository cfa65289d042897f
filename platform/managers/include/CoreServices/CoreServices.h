// Umbrella of the Carbon and CoreServices managers of the platform replacement.
#pragma once

#include <CoreServices/Collections.h>
#include <CoreServices/Files.h>
#include <CoreServices/Gestalt.h>
#include <CoreServices/MacMemory.h>
#include <CoreServices/Resources.h>
#include <CoreServices/TextCommon.h>
#include <CoreServices/TextEncodingConverter.h>
#include <CoreServices/UserName.h>
