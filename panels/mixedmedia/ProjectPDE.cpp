#include "ProjectPDE.h"

#include "MMMainEntryController.h"
#include "MixedMediaData.h"
#include "UI_Panel.h"

using platform::CFRef;

ProjectPDE::ProjectPDE() = default;

ProjectPDE::~ProjectPDE() = default;

void ProjectPDE::PaneSize(unsigned long& width, unsigned long& height)
{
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
    return status != noErr ? status : mData->OutPostscriptData(jobTicket);
}

void ProjectPDE::CollectSummary()
{
    mSummary.clear();
    if (!mData || !mData->EntryController()) return;
    for (bool more = true; more;) {
        CFRef<CFMutableStringRef> title(CFStringCreateMutable(kCFAllocatorDefault, 0));
        CFRef<CFMutableStringRef> value(CFStringCreateMutable(kCFAllocatorDefault, 0));
        bool show = false;
        more = title && value && mData->GetSummaryLine(title.get(), value.get(), show);
        if (more && show) mSummary.emplace_back(CFRef<CFStringRef>(title.release()), CFRef<CFStringRef>(value.release()));
    }
    if (mSummary.empty()) return;
    CFRef<CFMutableArrayRef> titles(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
    CFRef<CFMutableArrayRef> values(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
    if (!titles || !values) return;
    mData->EntryController()->GetSummaryText(titles.get(), values.get());
    for (CFIndex i = 0; i < CFArrayGetCount(titles.get()) && i < CFArrayGetCount(values.get()); ++i)
        mSummary.emplace_back(CFRef<CFStringRef>::Retained(static_cast<CFStringRef>(CFArrayGetValueAtIndex(titles.get(), i))),
                              CFRef<CFStringRef>::Retained(static_cast<CFStringRef>(CFArrayGetValueAtIndex(values.get(), i))));
}

bool ProjectPDE::SummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more)
{
    if (mSummaryNext == 0) CollectSummary();
    more = mSummaryNext < mSummary.size();
    if (!more) {
        mSummaryNext = 0;
        mSummary.clear();
        return false;
    }
    CFStringAppend(title, mSummary[mSummaryNext].first.get());
    CFStringAppend(value, mSummary[mSummaryNext].second.get());
    ++mSummaryNext;
    return true;
}
