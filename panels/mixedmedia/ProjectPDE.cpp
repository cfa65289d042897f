/*
 * Runs the mixed-media panel on the frame's panel steps: MakeData builds MixedMediaData from the
 * model and the session, MakePane builds UI_Panel over that data, and BindPane and DropData point
 * the pane at the current data or at none before the data is destroyed. Show and Hide install and
 * remove the pane's event handler, and WriteSettings and the summary calls pass through to the
 * data.
 */
#include "ProjectPDE.h"

#include "MMMainEntryController.h"
#include "MixedMediaData.h"
#include "UI_Panel.h"

#include <Platform/CFRef.h>

using platform::CFRef;

ProjectPDE::ProjectPDE() = default;

ProjectPDE::~ProjectPDE() = default;

void ProjectPDE::PaneSize(unsigned long& width, unsigned long& height)
{
    // The fixed pane size, in points, reported to the print dialog.
    width = 525;
    height = 100;
}

bool ProjectPDE::MakeData(QalPPD& model)
{
    mData = std::make_unique<MixedMediaData>(model, Session());
    return mData->IsValid();
}

OSStatus ProjectPDE::RestoreSettings(PrintSettingsTicket&, bool)
{
    return noErr;
}

bool ProjectPDE::MakePane(IBNibRef nib, ControlRef userPane)
{
    mPane = std::make_unique<UI_Panel>(nib, userPane, mData.get());
    return mPane->IsBuilt();
}

void ProjectPDE::BindPane()
{
    if (mPane) mPane->ResetUI(mData.get());
}

void ProjectPDE::DropData()
{
    if (mPane) mPane->ResetUI(nullptr);
    mData.reset();
}

void ProjectPDE::ShowPane()
{
    if (mPane) mPane->Show();
}

void ProjectPDE::HidePane()
{
    if (mPane) mPane->Hide();
}

OSStatus ProjectPDE::WriteSettings(QalJobTicket& jobTicket, PrintSettingsTicket& ticket)
{
    OSStatus status = mData->SaveMMPresets(&ticket, CFSTR(""));
    // The first failing status is answered, so the feature text is written only after the presets
    // were saved.
    return status != noErr ? status : mData->OutPostscriptData(jobTicket);
}

bool ProjectPDE::SummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more)
{
    more = false;
    if (!mData || !mData->EntryController()) return false;
    CFRef<CFMutableStringRef> lineTitle(CFStringCreateMutable(kCFAllocatorDefault, 0));
    CFRef<CFMutableStringRef> lineValue(CFStringCreateMutable(kCFAllocatorDefault, 0));
    bool show = false;
    // Lines whose show flag is false are skipped. The first line to show is appended and ends the
    // call with more set to true. When the data has no further line, false is answered.
    while (lineTitle && lineValue && mData->GetSummaryLine(lineTitle.get(), lineValue.get(), show)) {
        if (!show) continue;
        CFStringAppend(title, lineTitle.get());
        CFStringAppend(value, lineValue.get());
        more = true;
        return true;
    }
    return false;
}

void ProjectPDE::AppendSummaryText(CFMutableArrayRef titles, CFMutableArrayRef values)
{
    if (mData && mData->EntryController()) mData->EntryController()->GetSummaryText(titles, values);
}
