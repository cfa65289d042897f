// ExpertColorKeywords: the colour panel's table of PPD keywords (gTinctorKeywords) and the hashed
// look-ups by which every colour class recognises its features. A keyword's index in the table is
// its identity throughout the panel.
#pragma once

#include <MacTypes.h>

// Entry 0 is the empty string and is never matched; 1 to 18 are the expert colour keywords, 19
// to 24 the keywords of the main pane. Keywords carry their "*" and compare case-sensitively.
constexpr int kTinctorKeywordCount = 25;
constexpr int kLastExpertKeywordIndex = 18;
extern const char* const gTinctorKeywords[kTinctorKeywordCount];

enum TinctorKeywordIndex : short
{
    kQvRGBOverrideIndex = 1,
    kQvColorRendDictIndex = 2,
    kQvSimulationIndex = 3,
    kQvOutProfileIndex = 4,
    kQvRGBSepIndex = 5,
    kQvSimSpeedIndex = 6,
    kQvSpotColorsIndex = 7,
    kQvPureBlackIndex = 8,
    kQvBlkOvpStyleIndex = 9,
    kQvBlkOverprintIndex = 10,
    kQvPaperSimIndex = 11,
    kQvBlkOvpCtrlIndex = 12,
    kQvProofProfileIndex = 13,
    kQvRGBOtherGammaIndex = 14,
    kQvRGBOtherWtPtIndex = 15,
    kQvRGBOtherPhosIndex = 16,
    kQvKOnlyGrayRGBIndex = 17,
    kQvKOnlyGrayCMYKIndex = 18,
    kQvColorModeIndex = 19,
    kQvSeparationsIndex = 20,
    kQvBrightnessIndex = 21,
    kQvImageSmoothIndex = 22,
    kQvSubstColorsIndex = 23,
    kQvHPBlackIndex = 24,
};

class ExpertColorKeywords
{
public:
    // The sum of the keyword's bytes, each taken as a signed 8-bit value; 0 for null.
    static SInt32 hashFunction(const char* keyword);
    // Builds the hashed index once (thread-safe); later calls do nothing. Every look-up calls it.
    static void initializeTinctor();
    // The keyword's index in the whole table (1 to 24), or -1.
    static int getTinctorKeywordIdx(const char* keyword);
    // The keyword's index among the expert keywords only (1 to 18), or -1: whether a PPD control
    // belongs to the Expert Color features.
    static int findTinctorKeywordIdx(const char* keyword);

private:
    // The first index from 1 to last whose hash and bytes match; -1 when none does.
    static int lookup(const char* keyword, int last);
};
