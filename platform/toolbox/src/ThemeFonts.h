// The sizes and faces of the theme fonts (TextMetrics.h), for the calls that take a theme font.
#pragma once

#include <HIToolbox/Appearance.h>

namespace toolbox::detail {

// kThemeCurrentPortFont answers the current port's size and face.
void ThemeFontStyle(ThemeFontID font, SInt16& size, Style& face);

}  // namespace toolbox::detail
