/*
 * Looks up an item's option position by keyword. The exact spelling is tried first, then the
 * spelling with case ignored, then the other form of any pair in kOptionForms. Positions are
 * 1-based, and 0 means the option was not found.
 */
#include "OptionSpellings.h"

#include "TinctorItem.h"
#include "TinctorKeywords.h"

#include <cstring>
#include <strings.h>

// Each row gives a feature and the two spellings of one of its options. The row order must match
// the SpecialKeyword enum.
const OptionForms kOptionForms[kOptionFormsCount] = {
    {kQvRGBSepIndex, "SEPOUT", "Output"},
    {kQvRGBSepIndex, "SEPSIM", "Simulation"},
    {kQvSimSpeedIndex, "FAST", "Quick"},
    {kQvSimSpeedIndex, "BETR", "FullSource"},
    {kQvSimSpeedIndex, "S4X4", "FullOutput"},
    {kQvBlkOvpCtrlIndex, "TEXTONLY", "TextOnly"},
    {kQvBlkOvpCtrlIndex, "TEXTGRAPHICS", "TextGraphics"},
};

namespace {

// The position of the first option the test accepts; 0 when none does.
template <class Accept> unsigned long Position(TinctorItem* item, Accept accept)
{
    // The walk uses the item's keyword iterator, so a nested lookup on the same item during it
    // would move the same cursor.
    unsigned long position = 1;
    for (const char* own = item->getFirstKeyword(nullptr, nullptr); own;
         own = item->getNextKeyword(nullptr, nullptr), ++position)
        if (accept(own)) return position;
    return 0;
}

} // namespace

bool EqualIgnoringCase(const char* a, const char* b)
{
    // A null on either side never matches.
    return a && b && strcasecmp(a, b) == 0;
}

bool IsOnOffOption(const char* text, bool on)
{
    return on ? EqualIgnoringCase(text, "ON") || EqualIgnoringCase(text, "True")
              : EqualIgnoringCase(text, "OFF") || EqualIgnoringCase(text, "False");
}

unsigned long FindOption(TinctorItem* item, const char* keyword)
{
    if (!item || !keyword) return 0;
    // An exact match wins over a case-folded one, so of "On" and "ON" offered together, "ON" is
    // found exactly.
    if (unsigned long exact = Position(item, [&](const char* own) { return std::strcmp(own, keyword) == 0; }))
        return exact;
    if (unsigned long folded =
            Position(item, [&](const char* own) { return EqualIgnoringCase(own, keyword); }))
        return folded;
    for (const OptionForms& forms : kOptionForms) {
        // If "FAST" is asked for and the item offers "Quick" at position 2, the lookup returns 2.
        const char* other = EqualIgnoringCase(keyword, forms.first)    ? forms.second
                            : EqualIgnoringCase(keyword, forms.second) ? forms.first
                                                                       : nullptr;
        if (!other) continue;
        if (unsigned long position =
                Position(item, [&](const char* own) { return EqualIgnoringCase(own, other); }))
            return position;
    }
    return 0;
}
