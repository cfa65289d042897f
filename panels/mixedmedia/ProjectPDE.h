// ProjectPDE: the mixed-media panel's PDE object on the frame's panel skeleton: it owns the panel
// data and the pane, writes the presets and the feature text at a commit, and gives the summary:
// the body features' lines, then the job description's.
#pragma once

#include "PanelPDE.h"

#include <Platform/CFRef.h>

#include <memory>
#include <utility>
#include <vector>

class MixedMediaData;
class UI_Panel;

class ProjectPDE : public PanelPDE
{
public:
    ProjectPDE();
    ~ProjectPDE() override;

    void PaneSize(unsigned long& width, unsigned long& height);

    MixedMediaData* Data() const { return mData.get(); }
    UI_Panel* Pane() const { return mPane.get(); }

private:
    // The panel data restores the job description from the session's presets.
    bool MakeData(QalPPD& model) override;
    OSStatus RestoreSettings(PrintSettingsTicket& ticket, bool modelRestored) override;
    bool MakePane(IBNibRef nib, ControlRef userPane) override;
    void BindPane() override;
    void DropData() override;
    void ShowPane() override;
    void HidePane() override;
    // A popup choice is in the PPD model already.
    void CommitPane() override {}
    // The presets (client "") first, then the feature text at site 81.
    OSStatus WriteSettings(QalJobTicket& jobTicket, PrintSettingsTicket& ticket) override;
    // The lines of the summary that starts with the first call: the shown feature lines, then the
    // description's; none at all without a feature line to show.
    bool SummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more) override;
    void CollectSummary();

    // Declared in this order so that the pane goes before the data it shows.
    std::unique_ptr<MixedMediaData> mData;
    std::unique_ptr<UI_Panel> mPane;
    std::vector<std::pair<platform::CFRef<CFStringRef>, platform::CFRef<CFStringRef>>> mSummary;
    size_t mSummaryNext = 0;
};
