// The print dialog's calls on a panel's PDE object as the suites make them, with the checks that
// every such call must pass.
#pragma once

#include "CFText.h"

#include <Carbon/Carbon.h>
#include <PrintCore/PrintCore.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace panel_test {

// Initialize with the dialog's user pane and the session; a panel that takes part (0) must have
// cleared the flags.
template <class PDE> OSStatus InitializePDE(PDE& pde, ControlRef userPane, PMPrintSession session)
{
    PMPDEFlags flags = 99;
    OSStatus status = pde.Initialize(&flags, nullptr, userPane, session);
    if (status == noErr) {
        EXPECT_EQ(flags, 0u);
    }
    return status;
}

// GetSummaryText, which must succeed, as (title, value) lines.
template <class PDE> SummaryLines SummaryOf(PDE& pde)
{
    CFArrayRef titles = nullptr, values = nullptr;
    EXPECT_EQ(pde.GetSummaryText(&titles, &values), noErr);
    return AdoptSummary(titles, values);
}

// The summary's lines as "title|value", to compare with a list.
template <class PDE> std::vector<std::string> SummaryTexts(PDE& pde)
{
    std::vector<std::string> lines;
    for (const auto& [title, value] : SummaryOf(pde))
        lines.push_back(title + "|" + value);
    return lines;
}

} // namespace panel_test
