/*
 * Converts CFStrings to and from UTF-8 std::strings under byte limits, fetches the host
 * application's localized strings, and writes ints as decimal text and reads them back strictly.
 */
#include "MMText.h"

#include <climits>
#include <vector>

bool GetUTF8Text(CFStringRef string, std::string& out, size_t maxBytes)
{
    if (!string) return false;
    CFIndex length = CFStringGetLength(string);
    CFIndex bytes = 0;
    // This first pass has no buffer and only measures, so a text past maxBytes is refused before
    // anything is allocated.
    CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, nullptr, 0, &bytes);
    if (size_t(bytes) > maxBytes) return false;
    // The spare byte keeps data() pointing at a buffer even when the text is empty.
    std::vector<UInt8> buffer(size_t(bytes) + 1);
    CFIndex used = 0;
    // If fewer characters than length were converted, some could not be, and out keeps its old
    // text.
    if (CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, buffer.data(), bytes,
                         &used) != length)
        return false;
    out.assign(reinterpret_cast<const char*>(buffer.data()), size_t(used));
    return true;
}

std::string UTF8Text(CFStringRef string)
{
    std::string text;
    GetUTF8Text(string, text);
    return text;
}

std::string CutUTF8Text(std::string text, size_t maxBytes)
{
    if (text.size() <= maxBytes) return text;
    // Steps back over UTF-8 continuation bytes so the cut lands on a lead byte. Example: "aé" (61
    // C3 A9) with maxBytes 2 finds A9 at index 2, so it cuts at 1 and gives "a".
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

CFStringRef CreateCFStringFromUTF8(const std::string& text)
{
    return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                   CFIndex(text.size()), kCFStringEncodingUTF8, false);
}

std::string myIntToStdStr(int value)
{
    return std::to_string(value);
}

CFStringRef CopyHostLocalizedString(CFStringRef key)
{
    return CFBundleCopyLocalizedString(CFBundleGetMainBundle(), key, key, nullptr);
}

bool ReadIntText(const std::string& text, int& value)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = text.substr(negative ? 1 : 0);
    // Leading zeros pass, so "007" reads as 7.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    long long number = 0;
    // A minus sign allows one more, so "-2147483648" gives INT_MIN while "2147483648" fails.
    // Checking after each digit stops number well before a long long could overflow.
    for (char c : digits)
        if ((number = number * 10 + (c - '0')) > INT_MAX + (negative ? 1LL : 0LL)) return false;
    value = int(negative ? -number : number);
    return true;
}

bool IsPageNumber(const std::string& text)
{
    int page = 0;
    return ReadIntText(text, page) && page >= 1;
}
