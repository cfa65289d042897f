#include "PrinterInfoFunctions.h"

#include "PDE/PDEBundle.h"

#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

struct ColorRow
{
    CFStringRef value;
    CFStringRef name;
    int color;
};

// The display names are replaced by their bundle texts once, on first use.
ColorRow gColorTable[] = {
    {CFSTR("ATTR_VPMCV3"), CFSTR("R"), redColor},     {CFSTR("ATTR_VPMCV4"), CFSTR("G"), greenColor},
    {CFSTR("ATTR_VPMCV5"), CFSTR("B"), blueColor},    {CFSTR("ATTR_VPMCV6"), CFSTR("C"), cyanColor},
    {CFSTR("ATTR_VPMCV7"), CFSTR("M"), magentaColor}, {CFSTR("ATTR_VPMCV8"), CFSTR("Y"), yellowColor},
    {CFSTR("ATTR_VPMCV9"), CFSTR("K"), blackColor},
};
CFStringRef gNotFound = CFSTR("N/F");
std::once_flag gLocalized;

// The worker (which names the colorants) and the main thread may both come first.
void LocalizeNames()
{
    std::call_once(gLocalized, [] {
        for (ColorRow& row : gColorTable)
            if (CFStringRef text = PDEBundle::GetLocalizedCFString(row.name)) row.name = text;
        if (CFStringRef text = PDEBundle::GetLocalizedCFString(gNotFound)) gNotFound = text;
    });
}

const ColorRow* FindRow(CFStringRef colorant)
{
    if (!colorant) return nullptr;
    for (const ColorRow& row : gColorTable)
        if (CFStringCompare(colorant, row.value, 0) == kCFCompareEqualTo) return &row;
    return nullptr;
}

} // namespace

int TrayPercent(int level, int capacity)
{
    if (level < 0 || capacity <= 0) return 0;
    float percent = float(level) / float(capacity) * 100.0f;
    return percent > 100.0f ? 100 : int(std::lround(percent));
}

int GetTonerLevel(int level, int capacity)
{
    if (level == kUnknownTonerLevel || level == 0) return level;
    if (level == -3) return 5;
    // No other negative level means anything: never shown as a full supply.
    if (level < 0) return kUnknownTonerLevel;
    if (capacity == -2) return level == 1 ? 25 : 100;
    if (capacity == -3) return 5;
    if (capacity == 0) return kUnknownTonerLevel;
    if (capacity > 0 && level > 0) {
        float percent = float(level) * 100.0f / float(capacity);
        // A supply far above its capacity still gives a number the labels can show.
        return percent >= 2147483648.0f ? 2147483647 : int(percent);
    }
    return 100;
}

int GetColorIntensity(CFStringRef colorant)
{
    const ColorRow* row = FindRow(colorant);
    return row ? row->color : -1;
}

CFStringRef GetLocalizedColorName(CFStringRef colorant)
{
    LocalizeNames();
    const ColorRow* row = FindRow(colorant);
    return row ? row->name : gNotFound;
}

namespace {

// The bundle's text for the key, the key itself when the bundle has none.
CFStringRef CreateBundleText(CFStringRef key)
{
    CFStringRef text = PDEBundle::GetLocalizedCFString(key);
    return text ? text : CFStringCreateCopy(kCFAllocatorDefault, key);
}

} // namespace

CFStringRef CreateTrayLevelText(int percent, bool binPaperLevel)
{
    if (binPaperLevel) return CreateBundleText(percent == 0 ? CFSTR("Tray Empty") : CFSTR("Paper Loaded"));
    if (percent == 0) return CFStringCreateCopy(kCFAllocatorDefault, CFSTR("0%"));
    char text[16];
    std::snprintf(text, sizeof text, "%2.0d%%", percent);
    return CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingASCII);
}

CFStringRef CreateHiddenTonerText()
{
    return CreateBundleText(CFSTR("Toner Not Reported"));
}

std::string TonerLevelText(int level)
{
    return level < 0 ? "???" : std::to_string(level) + "%";
}

void ShrinkRect(Rect* rect)
{
    if (!rect) return;
    ++rect->top;
    ++rect->left;
    --rect->bottom;
    --rect->right;
}
