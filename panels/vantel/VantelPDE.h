// VantelPDE: the image-shift panel's PDE object on the frame's panel skeleton: it owns the data
// object and the pane, and shows the pictures of the page orientation when the pane opens.
#pragma once

#include "PanelPDE.h"

#include <memory>

class UI_Panel;
class VantelData;

class VantelPDE : public PanelPDE
{
public:
    VantelPDE();
    ~VantelPDE() override;

    void PaneSize(unsigned long& width, unsigned long& height);

    // The page format's orientation is portrait (1) or reverse portrait (3); anything else, or
    // an orientation that can't be read, is landscape.
    bool CurrentOrientationPortrait(PMPrintSession session);

private:
    // Only with keys that can be read whole (VantelData::SavedSettingsReadable): saved keys that
    // can't be what they claim leave the panel on its defaults, the PPD parsed afresh.
    bool TakesSavedModel() const override;
    bool MakeData(QalPPD& model) override;
    OSStatus RestoreSettings(PrintSettingsTicket& ticket, bool modelRestored) override;
    bool MakePane(IBNibRef nib, ControlRef userPane) override;
    void BindPane() override;
    void DropData() override;
    // Re-reads the orientation and shows the data's values before showing the pane.
    void ShowPane() override;
    // Keeps what the user entered in the data, so that the next Open shows it.
    void HidePane() override;
    void CommitPane() override;
    OSStatus WriteSettings(QalJobTicket& jobTicket, PrintSettingsTicket& ticket) override;
    bool SummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more) override;

    // Declared in this order so that the pane goes before the data it shows.
    std::unique_ptr<VantelData> mData;
    std::unique_ptr<UI_Panel> mPane;
    bool mPortrait = true;
};
