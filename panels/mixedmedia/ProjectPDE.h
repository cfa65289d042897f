// ProjectPDE: the mixed-media panel's PDE object on the frame's panel skeleton: it owns the panel
// data and the pane, writes the presets and the feature text at a commit, and gives the summary:
// the body features' lines, then the job description's.
#pragma once

#include "PanelPDE.h"

#include <memory>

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
    // The shown feature lines; after them the description's lines go into the arrays whole. None
    // at all without a feature line to show.
    bool SummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more) override;
    void AppendSummaryText(CFMutableArrayRef titles, CFMutableArrayRef values) override;

    // Declared in this order so that the pane goes before the data it shows.
    std::unique_ptr<MixedMediaData> mData;
    std::unique_ptr<UI_Panel> mPane;
};
