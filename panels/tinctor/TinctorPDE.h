// TinctorPDE: the colour panel's PDE object on the frame's panel skeleton (PanelPDE). It owns the
// panel data and the pane; a refresh run of the data's features is cancelled and joined before
// the pane, the data or the model goes.
#pragma once

#include "PanelPDE.h"

#include <memory>

class TinctorData;
class UI_Panel;

class TinctorPDE : public PanelPDE
{
public:
    TinctorPDE();
    ~TinctorPDE() override;

    void PaneSize(unsigned long& width, unsigned long& height);
    // -9530 for a null argument, before anything is made; else the skeleton's summary.
    OSStatus GetSummaryText(CFArrayRef* titles, CFArrayRef* values);

    TinctorData* Data() const { return mData.get(); }
    UI_Panel* Pane() const { return mPane.get(); }

private:
    bool MakeData(QalPPD& model) override;
    // The ".ColorMode" item; a missing one leaves the mode unchosen and is no failure.
    OSStatus RestoreSettings(PrintSettingsTicket& ticket, bool modelRestored) override;
    // Keeps the pane it made, also one that could not build all its controls.
    bool MakePane(IBNibRef nib, ControlRef userPane) override;
    void BindPane() override;
    void DropData() override;
    void ShowPane() override;
    void HidePane() override;
    void CommitPane() override;
    // The ".ColorMode" item, then the PostScript entries; the first failure is the answer.
    OSStatus WriteSettings(QalJobTicket& jobTicket, PrintSettingsTicket& ticket) override;
    bool SummaryLine(CFMutableStringRef title, CFMutableStringRef value, bool& more) override;

    // Declared in this order so that the pane goes before the data it shows.
    std::unique_ptr<TinctorData> mData;
    std::unique_ptr<UI_Panel> mPane;
};

// The key's text in the panel bundle's "Dialogs" table; the caller releases it.
CFStringRef LocalizedDialogString(CFStringRef key);
