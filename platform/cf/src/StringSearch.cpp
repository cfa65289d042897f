// CFString comparison, search, find-and-replace and number parsing.
#include "StringObject.h"

#include "CLocale.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <vector>

namespace platform::cf {

namespace {

// Simple Unicode case folding through the C library's wide-character tables of the C.UTF-8
// locale (never the user's locale); ASCII only when that locale is missing.
char16_t Fold(char16_t c)
{
    // ASCII folds by arithmetic, with no locale lookup.
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
    // A surrogate half cannot be folded alone. Passing it through keeps the length of folded text
    // equal to the original, which the search offsets rely on.
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    // Made once per process. If C.UTF-8 is missing, only ASCII is folded.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (!utf8) return c;
    wint_t lower = towlower_l(wint_t(c), utf8);
    // A lowercase form outside one unit leaves the character as it was, so folding never changes a
    // text's length.
    return lower <= 0xFFFF ? char16_t(lower) : c;
}

std::u16string Folded(const std::u16string& text)
{
    std::u16string out(text);
    for (char16_t& c : out) c = Fold(c);
    return out;
}

bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }

CFComparisonResult Sign(long value)
{
    return value < 0 ? kCFCompareLessThan : value > 0 ? kCFCompareGreaterThan : kCFCompareEqualTo;
}

// Runs of digits compare by their value, the rest unit by unit.
CFComparisonResult CompareNumerically(const std::u16string& a, const std::u16string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Leading zeros are skipped, so "007" and "7" compare as equal runs.
            size_t si = i, sj = j;
            while (si < a.size() && a[si] == '0') ++si;
            while (sj < b.size() && b[sj] == '0') ++sj;
            size_t ei = si, ej = sj;
            while (ei < a.size() && IsDigit(a[ei])) ++ei;
            while (ej < b.size() && IsDigit(b[ej])) ++ej;
            // After the zeros, a longer digit run is the larger number: "a10" is greater than
            // "a9".
            if (ei - si != ej - sj) return Sign(long(ei - si) - long(ej - sj));
            // Runs of equal length compare digit by digit, which orders them by value.
            int order = a.compare(si, ei - si, b, sj, ej - sj);
            if (order != 0) return Sign(order);
            i = ei, j = ej;
            continue;
        }
        if (a[i] != b[j]) return Sign(long(a[i]) - long(b[j]));
        ++i, ++j;
    }
    // When one text ends first, the longer remainder is greater; equal remainders give equal.
    return Sign(long(a.size() - i) - long(b.size() - j));
}

CFComparisonResult CompareTexts(std::u16string a, std::u16string b, CFStringCompareFlags options)
{
    // Folding happens before the numeric compare, so both options combine. The parameters are
    // copies, so callers' texts are untouched.
    if (options & kCFCompareCaseInsensitive) {
        a = Folded(a);
        b = Folded(b);
    }
    if (options & kCFCompareNumerically) return CompareNumerically(a, b);
    return Sign(a.compare(b));
}

// Where find occurs in text within [start, end); npos when it does not.
size_t FindIn(const std::u16string& text, size_t start, size_t end, const std::u16string& find,
              CFStringCompareFlags options)
{
    // An empty find never matches. The size check also keeps last below from wrapping around.
    if (find.empty() || end - start < find.size()) return std::u16string::npos;
    bool backwards = options & kCFCompareBackwards;
    bool anchored = options & kCFCompareAnchored;
    size_t first = start, last = end - find.size();
    auto matchesAt = [&](size_t at) { return text.compare(at, find.size(), find) == 0; };
    if (anchored) {
        // Anchored checks only one place: the range's start, or the last possible start when
        // searching backwards, which is a suffix match.
        size_t at = backwards ? last : first;
        return matchesAt(at) ? at : std::u16string::npos;
    }
    if (backwards) {
        // Counting down from last + 1 with a post-decrement reaches first even when it is 0,
        // without wrapping.
        for (size_t at = last + 1; at-- > first;)
            if (matchesAt(at)) return at;
    } else {
        for (size_t at = first; at <= last; ++at)
            if (matchesAt(at)) return at;
    }
    return std::u16string::npos;
}

// Tab through carriage return, space, and the no-break space.
bool IsSpace(char16_t c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0xA0; }

}  // namespace

}  // namespace platform::cf

using namespace platform::cf;

CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2, CFStringCompareFlags compareOptions)
{
    return CompareTexts(TextOf(theString1), TextOf(theString2), compareOptions);
}

CFComparisonResult CFStringCompareWithOptions(CFStringRef theString1, CFStringRef theString2, CFRange rangeToCompare,
                                              CFStringCompareFlags compareOptions)
{
    // The range applies only to the first string; the second is compared whole.
    return CompareTexts(Substring(TextOf(theString1), rangeToCompare), TextOf(theString2), compareOptions);
}

Boolean CFStringHasPrefix(CFStringRef theString, CFStringRef prefix)
{
    const std::u16string& text = TextOf(theString);
    const std::u16string& start = TextOf(prefix);
    // An empty prefix answers false.
    return !start.empty() && text.compare(0, start.size(), start) == 0;
}

Boolean CFStringFindWithOptions(CFStringRef theString, CFStringRef stringToFind, CFRange rangeToSearch,
                                CFStringCompareFlags searchOptions, CFRange* result)
{
    std::u16string text = TextOf(theString);
    std::u16string find = TextOf(stringToFind);
    if (searchOptions & kCFCompareCaseInsensitive) {
        text = Folded(text);
        find = Folded(find);
    }
    // Clipping and offsets use the folded text, which has the same length as the original, so the
    // answer is valid in the original string.
    auto [start, end] = ClipRange(text.size(), rangeToSearch);
    size_t at = FindIn(text, start, end, find, searchOptions);
    if (at == std::u16string::npos) return false;
    if (result) *result = CFRangeMake(CFIndex(at), CFIndex(find.size()));
    return true;
}

CFRange CFStringFind(CFStringRef theString, CFStringRef stringToFind, CFStringCompareFlags compareOptions)
{
    CFRange result = CFRangeMake(kCFNotFound, 0);
    // The range covers the whole text, and result is written only on a match, so a miss answers
    // {kCFNotFound, 0}.
    CFStringFindWithOptions(theString, stringToFind, CFRangeMake(0, CFStringGetLength(theString)), compareOptions,
                            &result);
    return result;
}

CFIndex CFStringFindAndReplace(CFMutableStringRef theString, CFStringRef stringToFind, CFStringRef replacementString,
                               CFRange rangeToSearch, CFStringCompareFlags compareOptions)
{
    StringObject* object = MutableString(theString, "CFStringFindAndReplace");
    if (!object) return 0;
    std::u16string find = TextOf(stringToFind);
    const std::u16string replacement = TextOf(replacementString);
    // Matches are found in a copy, possibly folded; replacements go into the real text at the same
    // offsets.
    std::u16string text = object->chars();
    if (compareOptions & kCFCompareCaseInsensitive) {
        text = Folded(text);
        find = Folded(find);
    }
    auto [start, end] = ClipRange(text.size(), rangeToSearch);
    std::vector<size_t> matches;
    if (compareOptions & kCFCompareAnchored) {
        size_t at = FindIn(text, start, end, find, compareOptions);
        if (at != std::u16string::npos) matches.push_back(at);
    } else {
        // Options 0 makes every step a forward search. Each step resumes after the previous match,
        // so matches never overlap: "aaa" with "aa" matches once, at 0.
        for (size_t at = start; (at = FindIn(text, at, end, find, 0)) != std::u16string::npos; at += find.size())
            matches.push_back(at);
    }
    if (matches.empty()) return 0;
    std::u16string& chars = object->mutableChars();
    // Replacing from the last match backwards keeps earlier offsets valid when the replacement
    // length differs.
    for (auto at = matches.rbegin(); at != matches.rend(); ++at) chars.replace(*at, find.size(), replacement);
    return CFIndex(matches.size());
}

SInt32 CFStringGetIntValue(CFStringRef str)
{
    const std::u16string& text = TextOf(str);
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at INT_MAX + 1 lets "-2147483648" give INT_MIN, while larger
        // magnitudes saturate at INT_MIN or INT_MAX. Text with no digits gives 0.
        if (value > 1LL + INT_MAX) value = 1LL + INT_MAX;
    }
    if (negative) return value > INT_MAX ? INT_MIN : SInt32(-value);
    return value > INT_MAX ? INT_MAX : SInt32(value);
}

double CFStringGetDoubleValue(CFStringRef str)
{
    const std::u16string& text = TextOf(str);
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    // Only the decimal number at the start reaches strtod, which would also take "nan", "inf" and
    // hexadecimal: a sign, digits with at most one point, and an exponent with digits.
    std::string number;
    auto sign = [&] {
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.push_back(char(text[i++]));
    };
    auto digits = [&] {
        size_t count = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++count) number.push_back(char(text[i]));
        return count;
    };
    sign();
    size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        number.push_back(char(text[i++]));
        mantissa += digits();
    }
    // No mantissa digits, as in "-.e5", gives 0.0.
    if (mantissa == 0) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const size_t length = number.size();
        number.push_back(char(text[i++]));
        sign();
        // An exponent with no digits is dropped: "1.5e" parses as "1.5".
        if (digits() == 0) number.resize(length);
    }
    // Parsed in the C locale, so '.' is the decimal point whatever the user's locale.
    return strtod_l(number.c_str(), nullptr, CLocale());
}
