// CFStringCreateWithFormat: the printf conversions the callers use, %@, and the C locale
// whatever the user's locale.
#include <CoreFoundation/CoreFoundation.h>

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

// GCC tells AddressSanitizer by a macro, clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define PDE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PDE_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef PDE_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::string Text(CFStringRef string)
{
    char buffer[512];
    return CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<unconvertible>";
}

template <class... Args> std::string Format(CFStringRef format, Args... args)
{
    CFStringRef string = CFStringCreateWithFormat(nullptr, nullptr, format, args...);
    std::string text = Text(string);
    CFRelease(string);
    return text;
}

void ExpectConversions()
{
    CFNumberRef number = [] {
        int value = 7;
        return CFNumberCreate(nullptr, kCFNumberIntType, &value);
    }();
    CFStringRef title = CFStringCreateWithCString(nullptr, "Num\xC3\xA9ro", kCFStringEncodingUTF8);
    EXPECT_EQ(Format(CFSTR("%5.2f"), 3.14159), " 3.14");
    EXPECT_EQ(Format(CFSTR("%f"), 2.5), "2.500000");
    EXPECT_EQ(Format(CFSTR("%d"), -42), "-42");
    EXPECT_EQ(Format(CFSTR("%ld|%lu"), 123456789012L, 5UL), "123456789012|5");
    EXPECT_EQ(Format(CFSTR(" %@ %d"), title, 2), " Num\xC3\xA9ro 2");
    EXPECT_EQ(Format(CFSTR("[%@]"), number), "[7]");
    EXPECT_EQ(Format(CFSTR("%@"), nullptr), "(null)");
    EXPECT_EQ(Format(CFSTR("%s (%d)"), "InstallEventHandler", 0), "InstallEventHandler (0)");
    EXPECT_EQ(Format(CFSTR("%u.%u.%u.%u"), 192u, 168u, 1u, 20u), "192.168.1.20");
    EXPECT_EQ(Format(CFSTR("%x (%d) %08X"), 0x600u, 0x600, 0xABCu), "600 (1536) 00000ABC");
    EXPECT_EQ(Format(CFSTR("%d%%"), 75), "75%");
    EXPECT_EQ(Format(CFSTR("%-6s|%6s|"), "ab", "cd"), "ab    |    cd|");
    EXPECT_EQ(Format(CFSTR("%*d|%.*f"), 4, 7, 1, 0.25), "   7|0.2");
    EXPECT_EQ(Format(CFSTR("%C%C"), UniChar(0x00E9), UniChar('!')), "\xC3\xA9!");
    EXPECT_EQ(Format(CFSTR("%.3s"), "abcdef"), "abc");
    EXPECT_EQ(Format(CFSTR("%g %e"), 0.5, 1500.0), "0.5 1.500000e+03");
    EXPECT_EQ(Format(CFSTR("%hhd %hd %lld"), 300, 70000, -5LL), "44 4464 -5");
    EXPECT_EQ(Format(CFSTR("trailing %")), "trailing %");
    CFRelease(title);
    CFRelease(number);
}

TEST(CFFormat, PrintfConversionsAndObjects) { ExpectConversions(); }

// %s bytes are read in the system encoding (MacRoman by default).
TEST(CFFormat, CStringArgumentsAreInTheSystemEncoding)
{
    EXPECT_EQ(Format(CFSTR("%s"), "caf\x8E"), "caf\xC3\xA9");
}

TEST(CFFormat, AppendFormat)
{
    CFMutableStringRef string = CFStringCreateMutableCopy(nullptr, 0, CFSTR("Level"));
    CFStringAppendFormat(string, nullptr, CFSTR(" %d%%, "), 40);
    EXPECT_EQ(Text(string), "Level 40%, ");
    CFRelease(string);
}

// A locale whose decimal point is a comma: an installed one, else one compiled with localedef
// into dir (found through LOCPATH); none when neither works.
locale_t CommaLocale(const testsupport::TempDir& dir)
{
    const char* installed[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                               "es_ES.UTF-8", "it_IT.UTF-8", "ru_RU.UTF-8", "pt_BR.UTF-8", "de_DE", "fr_FR"};
    for (const char* name : installed)
        if (locale_t comma = newlocale(LC_NUMERIC_MASK, name, locale_t(0))) return comma;
    if (!testsupport::HaveCommand("localedef") ||
        testsupport::RunCommand("localedef -i de_DE -f UTF-8 " + dir.file("de_DE.UTF-8")).status > 1)
        return locale_t(0);
    setenv("LOCPATH", dir.path().c_str(), 1);
#ifdef PDE_ADDRESS_SANITIZER
    __lsan::ScopedDisabler ignore;  // glibc drops its copy of the LOCPATH list without freeing it
#endif
    locale_t comma = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", locale_t(0));
    unsetenv("LOCPATH");
    return comma;
}

// A user locale with a decimal comma changes neither the format nor the parsing.
TEST(CFFormat, NumbersUseTheCLocaleWhateverTheUserLocale)
{
    testsupport::TempDir dir;
    locale_t comma = CommaLocale(dir);
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed and none could be compiled";
    locale_t previous = uselocale(comma);
    ASSERT_STREQ(localeconv()->decimal_point, ",");
    ExpectConversions();
    EXPECT_DOUBLE_EQ(CFStringGetDoubleValue(CFSTR("2.75")), 2.75);
    uselocale(previous);
    freelocale(comma);
}

}  // namespace
