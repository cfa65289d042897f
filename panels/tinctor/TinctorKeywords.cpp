/*
 * Holds the colour keyword table and a hashed index over it, built once in a function-local static
 * whose initialisation C++ makes thread-safe. Each look-up compares the stored byte-sum hash
 * first, then the full string, scanning indices from 1 up to a limit: the whole table or only the
 * expert part. Entry 0 is never scanned.
 */
#include "TinctorKeywords.h"

#include "Diagnostics.h"

#include <cstring>

// The position of each string is its keyword index and must match TinctorKeywordIndex.
const char* const gTinctorKeywords[kTinctorKeywordCount] = {
    "",
    "*QvRGBOverride",
    "*QvColorRendDict",
    "*QvSimulation",
    "*QvOutProfile",
    "*QvRGBSep",
    "*QvSimSpeed",
    "*QvSpotColors",
    "*QvPureBlack",
    "*QvBlkOvpStyle",
    "*QvBlkOverprint",
    "*QvPaperSim",
    "*QvBlkOvpCtrl",
    "*QvProofProfile",
    "*QvRGBOtherGamma",
    "*QvRGBOtherWtPt",
    "*QvRGBOtherPhos",
    "*QvKOnlyGrayRGB",
    "*QvKOnlyGrayCMYK",
    "*QvColorMode",
    "*QvSeparations",
    "*QvBrightness",
    "*QvImageSmooth",
    "*QvSubstColors",
    "*QvHPBlack",
};

namespace {

struct KeywordIndexEntry
{
    SInt32 hash;
    SInt16 index;
};

// gKeywordsIndex: entry k describes gTinctorKeywords[k]; built once on first use, also when the
// first look-up comes from a worker thread.
const KeywordIndexEntry* KeywordsIndex()
{
    static const struct Index
    {
        KeywordIndexEntry entries[kTinctorKeywordCount]{};
        Index()
        {
            // Starts at 1, so entry 0 stays zero-filled; an empty string would also keep its entry
            // zeroed and unmatched.
            for (int k = 1; k < kTinctorKeywordCount; ++k)
                if (gTinctorKeywords[k][0] != '\0')
                    entries[k] = {ExpertColorKeywords::hashFunction(gTinctorKeywords[k]), SInt16(k)};
        }
    } index;
    return index.entries;
}

} // namespace

SInt32 ExpertColorKeywords::hashFunction(const char* keyword)
{
    QalAssert(keyword == nullptr, "hashFunction - NULL Keyword", __FILE__, __LINE__);
    SInt32 sum = 0;
    // Bytes are summed as signed char, so bytes above 127 subtract; e.g. "*Qv" sums 42 + 81 + 118
    // = 241.
    for (const char* p = keyword; p && *p; ++p)
        sum += static_cast<signed char>(*p);
    return sum;
}

void ExpertColorKeywords::initializeTinctor()
{
    KeywordsIndex();
}

int ExpertColorKeywords::lookup(const char* keyword, int last)
{
    const KeywordIndexEntry* index = KeywordsIndex();
    // A null keyword gives -1, but only after the index has been built.
    if (!keyword) return -1;
    SInt32 hash = hashFunction(keyword);
    // The hash is a cheap filter; keywords with equal sums, such as anagrams, are told apart by
    // strcmp.
    for (int k = 1; k <= last; ++k)
        if (index[k].index == k && index[k].hash == hash && std::strcmp(keyword, gTinctorKeywords[k]) == 0)
            return k;
    return -1;
}

int ExpertColorKeywords::getTinctorKeywordIdx(const char* keyword)
{
    return lookup(keyword, kTinctorKeywordCount - 1);
}

int ExpertColorKeywords::findTinctorKeywordIdx(const char* keyword)
{
    return lookup(keyword, kLastExpertKeywordIndex);
}
