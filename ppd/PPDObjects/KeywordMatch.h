// The keyword test of the model's finders: exact (the whole keyword with its "*") or a
// case-sensitive substring.
#pragma once

#include "PPDObjects/PPDXElement.h"

#include <cstring>

inline bool KeywordMatches(const PPDXElement* element, const char* keyword, bool exact)
{
    const char* own = element ? element->Keyword() : nullptr;
    if (!own || !keyword) return false;
    return exact ? strcmp(own, keyword) == 0 : strstr(own, keyword) != nullptr;
}
