/*
 * Reads a whole string_view as a decimal SInt32 or double with std::from_chars, which uses no
 * locale and skips no blanks. A result is stored only when the parse consumed every byte.
 */
#include "Decimal.h"

#include <charconv>
#include <cmath>

namespace pdehost {

bool ReadDecimal(std::string_view text, SInt32& value)
{
    const char* end = text.data() + text.size();
    SInt32 parsed = 0;
    auto [stop, error] = std::from_chars(text.data(), end, parsed, 10);
    // A partial read such as "12ab" stops at 'a' and fails here.
    if (error != std::errc() || stop != end) return false;
    value = parsed;
    return true;
}

bool ReadDecimal(std::string_view text, double& value)
{
    const char* end = text.data() + text.size();
    double parsed = 0;
    auto [stop, error] = std::from_chars(text.data(), end, parsed, std::chars_format::fixed);
    if (error != std::errc() || stop != end || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

}  // namespace pdehost
