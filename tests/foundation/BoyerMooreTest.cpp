// Boyer-Moore search against std::search.
#include "BoyerMoore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

// Answers the offset from start, not from the data's beginning: for "abcab", "ab" and start 1, the
// match at 3 gives 2. An empty pattern gives -1.
long Expected(const std::string& data, const std::string& pattern, long start)
{
    if (pattern.empty())
        return -1;
    auto found = std::search(data.begin() + start, data.end(), pattern.begin(), pattern.end());
    return found == data.end() ? -1 : long(found - (data.begin() + start));
}

TEST(BoyerMoore, FindsWhatStdSearchFinds)
{
    // A fixed seed makes every round reproducible from its number.
    std::mt19937 random(1106);
    for (int round = 0; round < 3000; ++round) {
        // Small alphabets make repeated and partial matches common.
        const int alphabet = 1 + int(random() % (round % 3 == 0 ? 256 : 4));
        std::string data(random() % 200, '\0');
        for (char& c : data)
            c = char(0xFE + random() % alphabet);
        std::string pattern(1 + random() % 12, '\0');
        for (char& c : pattern)
            c = char(0xFE + random() % alphabet);
        // Odd rounds plant the pattern inside the data so that a match is certain.
        if (round % 2 && data.size() > pattern.size())
            data.replace(random() % (data.size() - pattern.size()), pattern.size(), pattern);
        // start runs from 0 through data.size(), so a search from the very end is tested too.
        const long start = data.empty() ? 0 : long(random() % (data.size() + 1));

        // Exact-size copies so that any read past the data is caught.
        std::unique_ptr<char[]> bytes(new char[data.size() ? data.size() : 1]);
        std::copy(data.begin(), data.end(), bytes.get());
        BoyerMoore search(pattern.data(), short(pattern.size()), bytes.get(), long(data.size()));
        // A null pattern makes Search use the one given to the constructor.
        EXPECT_EQ(Expected(data, pattern, start), search.Search(start, nullptr, 0))
            << "round " << round << " start " << start;
    }
}

TEST(BoyerMoore, FindsTheKeywordAtTheEdgesOfTheData)
{
    const std::string keyword = "*PCFileName";
    std::string block(300, 'x');
    block.replace(100, keyword.size(), keyword);
    BoyerMoore search(keyword.c_str(), short(keyword.size()), block.data(), long(block.size()));
    EXPECT_EQ(100, search.Search());
    // The keyword sits at 100, and starting at 10 makes the offset 100 - 10 = 90.
    EXPECT_EQ(90, search.Search(10, nullptr, 0));

    std::string other(300, 'x');
    // This differs from the keyword only in its first byte, so nothing matches.
    other.replace(100, 12, "XPCFileName:");
    search.SetSearchData(other.data(), long(other.size()));
    EXPECT_EQ(-1, search.Search());

    const std::string edges = keyword + "...." + keyword;
    search.SetSearchData(edges.data(), long(edges.size()));
    EXPECT_EQ(0, search.Search());
    // The data is 26 bytes with the second keyword at 15, so from start 1 the offset is 14.
    EXPECT_EQ(long(edges.size() - keyword.size()) - 1, search.Search(1, nullptr, 0));

    std::unique_ptr<char[]> five(new char[5]{'*', 'P', 'C', 'F', 'i'});
    search.SetSearchData(five.get(), 5);
    // Data shorter than the pattern can't match.
    EXPECT_EQ(-1, search.Search());
    // Null data fails even with a non-zero length.
    search.SetSearchData(nullptr, 100);
    EXPECT_EQ(-1, search.Search());
}

TEST(BoyerMoore, KeepsItsPatternAndReportsItsSettings)
{
    // A length-prefixed string: the first byte gives the length, 3.
    const unsigned char pascal[] = "\3abc";
    BoyerMoore search;
    // With neither pattern nor data, the search answers -1.
    EXPECT_EQ(-1, search.Search());
    search.SetSearchString(pascal);
    char out[256];
    search.GetSearchString(out);
    EXPECT_STREQ("abc", out);
    EXPECT_EQ(3, search.GetSearchStringLength());

    const std::string longPattern(300, 'p');
    search.SetSearchString(longPattern.c_str(), short(longPattern.size()));
    // A 300-byte pattern is cut to 255.
    EXPECT_EQ(255, search.GetSearchStringLength());

    EXPECT_TRUE(search.GetCaseSensitive());
    search.SetCaseSensitve(false);
    EXPECT_FALSE(search.GetCaseSensitive());
    const std::string data = "ABC abc";
    search.SetSearchData(data.data(), long(data.size()));
    EXPECT_EQ(4, search.Search(0, pascal));  // bytes are compared exactly all the same
    // A one-byte pattern passed to Search is found at the start of the data.
    EXPECT_EQ(0, search.Search(0, "A", 1));
}

}  // namespace
