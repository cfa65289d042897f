// The process-wide scrap as the toolbox itself reads and writes it.
#pragma once

#include <HIToolbox/Scrap.h>

#include <string>

namespace toolbox::detail {

// The 'TEXT' flavor converted from the application text encoding; false without one.
bool ScrapText(std::u16string& text);
void ClearScrap();

}  // namespace toolbox::detail
