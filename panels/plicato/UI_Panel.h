// UI_Panel: the booklet pane: the NIB container moved into the print dialog's user pane, one
// UI_RangeControl row per booklet range control and the units popup; UI_Panel_Base is what the
// PDE object asks of a pane.
#pragma once

#include "PlicatoData.h"

#include <Carbon/Carbon.h>

class UI_RangeControl;

// Control ids of the pane.
inline constexpr ControlID kPlicatoContainerID = {'PlCt', 0};
inline constexpr ControlID kPlicatoMessageID = {'mesg', 0};
inline constexpr ControlID kUnitsPopupID = {'Cntl', 1020};
// Row n has the id kFirstRowID + n.
inline constexpr SInt32 kFirstRowID = 1010;

class UI_Panel_Base
{
public:
    virtual ~UI_Panel_Base() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void ResetUI(PlicatoData* data) = 0;
    virtual void CommitUserChanges() = 0;
    virtual bool BuildUI(IBNibRef nib) = 0;
};

class UI_Panel : public UI_Panel_Base
{
public:
    // Builds the pane into the user pane from the NIB window "Plicato" (a book margin) or
    // "WithConvUnits"; the data stays the caller's.
    UI_Panel(IBNibRef nib, ControlRef userPane, PlicatoData* data, CFBundleRef bundle);
    ~UI_Panel() override;
    UI_Panel(const UI_Panel&) = delete;
    UI_Panel& operator=(const UI_Panel&) = delete;

    bool IsBuilt() const { return mBuilt; }

    // Installs the pane's handler on the window and the units popup (once while shown): the Print
    // button commits the pane, the units popup converts the rows.
    void Show() override;
    // Leaves every edited row (a panel switch leaves its field: it shows what it sends), then
    // removes the handler; the pane no longer reacts.
    void Hide() override;
    // Takes a new data object (null detaches the pane and its rows from the model) and shows it.
    void ResetUI(PlicatoData* data) override;
    // The popup's unit into the data, and every edited row into its range control.
    void CommitUserChanges() override;
    bool BuildUI(IBNibRef nib) override;

    // The row of slot index (0 to 5), or null.
    UI_RangeControl* Row(int index) const;
    ControlRef UnitsPopup() const { return mUnitsPopup; }

private:
    // The title, the rows of the data's controls, the unit and its menu; false when a row did not
    // find its controls.
    bool InitializeUI();
    void FillUnitsMenu(ConversionUnitType unit);
    void ConvertRows(ConversionUnitType unit);
    static OSStatus EventHandler(EventHandlerCallRef call, EventRef event, void* userData);
    void HandleControlHit(ControlRef control);

    PlicatoData* mData;
    WindowRef mWindow;
    EventHandlerUPP mHandlerUPP;
    EventHandlerRef mWindowHandler;
    EventHandlerRef mPopupHandler;
    ControlRef mUserPane;
    ControlRef mUnitsPopup;
    UI_RangeControl* mMarginRow;
    UI_RangeControl* mRows[PlicatoData::kSlotCount];
    bool mBuilt;
    CFBundleRef mBundle;
    OSStatus mStatus;
};
