// The fixed text metrics of the headless toolbox: every measuring call (QuickDraw, Appearance,
// ATSUI, menus, GetBestControlRect) uses these, so that layout arithmetic is testable.
//
// - Every character (UTF-16 unit, spaces included) of a text in size s is s / 2 pixels wide
//   (integer division), one more in bold; the font family does not matter.
// - Size 0 means 12. Ascent is (3s + 3) / 4, descent s minus the ascent, leading 0, so a line
//   is s pixels high; the widest character is s / 2 + 1.
// - Theme fonts: system 13, small system 11, small emphasized system 11 bold, views 12,
//   emphasized system 13 bold, application 12, label 10, mini system 9, current port font: the
//   port's.
#pragma once

#include <HIToolbox/HIToolboxBase.h>

#include <string_view>

namespace toolbox::metrics {

inline SInt16 EffectiveSize(SInt16 size) { return size <= 0 ? 12 : size; }
inline SInt16 CharWidth(SInt16 size, Style face)
{
    return SInt16(EffectiveSize(size) / 2 + ((face & bold) ? 1 : 0));
}
inline SInt32 TextWidth(size_t characters, SInt16 size, Style face)
{
    return SInt32(characters) * CharWidth(size, face);
}
inline SInt16 Ascent(SInt16 size) { return SInt16((3 * EffectiveSize(size) + 3) / 4); }
inline SInt16 Descent(SInt16 size) { return SInt16(EffectiveSize(size) - Ascent(size)); }
inline SInt16 LineHeight(SInt16 size) { return EffectiveSize(size); }

}  // namespace toolbox::metrics
