// ProjectPDE: the printer-information panel's PDE object on the frame's panel skeleton. The panel
// shows live printer status and has no settings: it parses the printer's PPD afresh each time
// (for its two switches), adds no PostScript, saves the model at a commit like every panel, and
// gives the view's summary: the toner line, then one line per tray.
#pragma once

#include "PanelPDE.h"

#include <memory>

class PDEData;
class UI_Panel;

class ProjectPDE : public PanelPDE
{
public:
    ProjectPDE();
    ~ProjectPDE() override;

    void PaneSize(unsigned long& width, unsigned long& height);

    PDEData* Data() const { return mData.get(); }
    UI_Panel* Pane() const { return mPane.get(); }

private:
    bool TakesSavedModel() const override { return false; }
    // Valid with a current printer.
    bool MakeData(QalPPD& model) override;
    OSStatus RestoreSettings(PrintSettingsTicket& ticket, bool modelRestored) override;
    bool MakePane(IBNibRef nib, ControlRef userPane) override;
    void BindPane() override;
    void DropData() override;
    void ShowPane() override;
    void HidePane() override;
    void CommitPane() override;
    OSStatus WriteSettings(QalJobTicket& jobTicket, PrintSettingsTicket& ticket) override;
    bool SummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more) override;

    // Declared in this order so that the pane goes before the data it shows.
    std::unique_ptr<PDEData> mData;
    std::unique_ptr<UI_Panel> mPane;
};
