// TinctorBIDIItem: a colour item over a server-backed popup, the "Bidi" twin that carries a
// feature's options from the print server. Lists and windows find it by the plain keyword; four
// features (keyword indices 1 to 4) reach the job as a dynamic-option call instead of PPD code.
#pragma once

#include "TinctorItem.h"

#include <string>

// A keyword longer than 4 characters that ends in "Bidi".
bool isBidiKeyword(const char* keyword);
// The keyword without a trailing "Bidi"; the empty text for null or 4 characters or fewer.
std::string BidiBaseKeyword(const char* keyword);

// Writes length bytes of in into out (capacity bytes, its terminator included) as the body of a
// PostScript string: backslash and parentheses get a backslash, control bytes (0x00-0x1F, 0x7F)
// become three octal digits after a backslash, bytes from 0x80 up are copied. Answers the bytes
// written before the terminator; 0 and nothing written for a null out; a null in writes only the
// terminator; -1 and nothing written when the text and its terminator don't fit.
int EscapePostScriptString(char* out, int capacity, const char* in, int length);

class TinctorBIDIItem : public TinctorPPDItem
{
public:
    // The popup's keyword without "Bidi" becomes the item's keyword.
    explicit TinctorBIDIItem(PPDXControl* bidiPopup);

    // The plain keyword, with its "*".
    const char* getFeatureKeyword() override;
    // The option that stands for the server's default (FindOption: spelled the same, with case
    // ignored, or the other form of a pair); the first option when none does; 0 without options.
    unsigned long getDefaultValue() override;
    // The dynamic-option text for the four special features, else the popup's own code.
    int getFeaturePostScript(unsigned char* buffer, int size) override;

    // The popup's own keyword, ending in "Bidi".
    const char* getBidiFeatureKeyword();
    // The plain keyword is one of the expert keywords 1 to 4 (RGB source, rendering, CMYK
    // simulation, output profile).
    bool isSpecialBidiKeyword();
    // The dynamic-option block for the selected option: the text's length n written when
    // buffer holds it (no terminator), else -n; 0 without a keyword or a selected option.
    int getBidiPostScript(unsigned char* buffer, int size);
    // A popup left with nothing selected (a default it does not offer as spelled, a kept choice
    // the server no longer offers) is put on its default, so every feature goes out.
    void selectDefaultWhenUnset();

private:
    std::string mPPDKeyword;
};
