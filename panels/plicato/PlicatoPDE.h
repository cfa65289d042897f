// PlicatoPDE: the booklet panel's PDE object on the frame's panel skeleton: it owns the data
// object and the pane.
#pragma once

#include "PanelPDE.h"

#include <memory>

class PlicatoData;
class UI_Panel;

class PlicatoPDE : public PanelPDE
{
public:
    PlicatoPDE();
    ~PlicatoPDE() override;

    void PaneSize(unsigned long& width, unsigned long& height);

private:
    // Only with a unit item that is missing or can be read (PlicatoData::SavedSettingsReadable): a
    // unit item that can't be one leaves the panel on its defaults, the PPD parsed afresh.
    bool TakesSavedModel() const override;
    bool MakeData(QalPPD& model) override;
    // The unit item: at Initialize whether or not a saved model came back; at a Sync from the
    // tickets only together with the saved model (a fresh parse keeps the new data's unit).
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
    std::unique_ptr<PlicatoData> mData;
    std::unique_ptr<UI_Panel> mPane;
};
