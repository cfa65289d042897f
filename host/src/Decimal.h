// The numbers of scripts and the command line: decimal only, so that "0x10" or "1e3" is never
// taken for a number the user did not write.
#pragma once

#include "MacTypes.h"

#include <string_view>

namespace pdehost {

// The whole text as a decimal integer ("42", "-7"); false for anything else (a sign '+', blanks,
// hexadecimal, a fraction) and for one that does not fit 32 bits.
bool ReadDecimal(std::string_view text, SInt32& value);
// The whole text as a decimal number, with a fraction or without ("2", "0.5", ".5"); false for
// anything else (an exponent, hexadecimal, inf, nan).
bool ReadDecimal(std::string_view text, double& value);

}  // namespace pdehost
