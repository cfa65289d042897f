// OptionSpellings: the option of a colour item that stands for an option keyword spelled
// elsewhere (a print server's twin of the feature, a rule's fixed text). Servers and PPDs spell
// some options in two ways; the window keeps the forms its list spells (UI_ExpertColor) and the
// job maps a twin's option to the PPD's by them.
#pragma once

class TinctorItem;

// One option spelled in two ways: the feature's keyword index, its first and its second form.
struct OptionForms
{
    int feature;
    const char* first;
    const char* second;
};
constexpr int kOptionFormsCount = 7;
// SEPOUT/Output and SEPSIM/Simulation (RGB separation), FAST/Quick, BETR/FullSource and
// S4X4/FullOutput (simulation method), TEXTONLY/TextOnly and TEXTGRAPHICS/TextGraphics (black
// overprint).
extern const OptionForms kOptionForms[kOptionFormsCount];

// Two option texts that differ at most in case; false when either is null.
bool EqualIgnoringCase(const char* a, const char* b);

// An option that stands for on ("ON" or "True") with on, for off ("OFF" or "False") without;
// case ignored.
bool IsOnOffOption(const char* text, bool on);

// The 1-based position of the item's option spelled as keyword, else as keyword with case
// ignored, else as the other form of a pair that keyword is one of (case ignored); 0 when none
// is, and for a null item or keyword.
unsigned long FindOption(TinctorItem* item, const char* keyword);
