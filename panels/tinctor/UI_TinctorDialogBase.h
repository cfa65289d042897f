// UI_TinctorDialogBase: base of the colour panel's windows (the Expert Color window and its Custom
// RGB sheet): a window from the bundle's NIB, shown as a window or as a sheet on its parent and
// optionally run in an app-modal loop, whose controls are bound to colour items. It fills a
// popup, a check box or a radio group from an item and writes a control's new value back.
#pragma once

#include <Carbon/Carbon.h>

class TinctorItem;

class UI_TinctorDialogBase
{
public:
    // Everything empty; the parent kept.
    explicit UI_TinctorDialogBase(WindowRef parent);
    // Disposes of the dialog window when there is one (derived destructors remove their handler
    // first).
    virtual ~UI_TinctorDialogBase();
    UI_TinctorDialogBase(const UI_TinctorDialogBase&) = delete;
    UI_TinctorDialogBase& operator=(const UI_TinctorDialogBase&) = delete;

    // The popup's menu holds the item's option names in order, its maximum their count. A name
    // that can't be converted stands as its option keyword, so that menu item n is option n; an
    // empty name ends the menu.
    virtual void fillPopup(TinctorItem* item, ControlRef control);
    // Attaches the item; the box is on when the n-th option keyword (the last one when there are
    // fewer) is "ON" or "True", case ignored.
    virtual void setCheckbox(TinctorItem* item, ControlRef control, int n);
    // Attaches the item, then InitializeRadioGroups.
    virtual void fillRadioGroup(TinctorItem* item, ControlRef control);
    // A box at 0 selects the item's "OFF" (else "False") option, at 1 its "ON" (else "True").
    virtual void setPPDFromCheckBox(ControlRef control, TinctorItem* item);
    virtual void setPPDFromPopup(TinctorItem* item, long value);
    // The item value that the group's selected radio button stands for; nothing without one.
    virtual void setPPDFromRadioGroup(ControlRef control, TinctorItem* item);
    // Selects the first option whose keyword equals the text, case ignored; answers its 1-based
    // position, 0 (nothing changed) when none does.
    virtual int setByValueKeyword(TinctorItem* item, const char* keyword);
    // A sheet (window class 11 or 15) on the parent, else a window brought to the front.
    virtual void show();
    virtual void hide();
    // Removes the installed handler and disposes of its procedure, once.
    virtual void removeEventHandler();
    // The derived window's answer to a control's new value that went into the item (its rules).
    virtual void updateUIControl(TinctorItem* item, ControlRef control, int value) = 0;
    virtual void InitializeRadioGroups(TinctorItem* item, ControlRef group) = 0;
    // Leave the modal loop when one runs.
    virtual void onCancel();
    virtual void onOK();
    // "OK" and "Cancel" from the "Dialogs" table on {'ok  ', 0} and {'canc', 0}, each sized.
    virtual void setStandardButtonTitles();

    // Runs the app-modal loop on the window until onOK or onCancel quits it; answers its status.
    OSStatus waitForResponse();
    static bool IsSheet(WindowRef window);
    // The dialog window's control with that id, null on any failure.
    ControlRef getControlByID(OSType signature, int id) const;
    void DrawControlByID(OSType signature, int id);

    // The control's title becomes the item's display name (a colon added when asked and not
    // there); the control is shown, the item attached and the control sized to its title.
    void setTinctorControlTitle(ControlRef control, TinctorItem* item, bool withColon);
    // Binds a popup (its menu), a check box (its title) or a radio group to the item and shows it.
    void setTinctorControlData(ControlRef control, TinctorItem* item);
    // Shows the value: a popup's value (with restrict only that menu item stays enabled), a check
    // box from the value's keyword. Only shows: no rule runs.
    void setTinctorControl(ControlRef control, TinctorItem* item, SInt32 value, bool restrict);
    // Writes the control's new value into the item by the control's kind, then the rules run.
    void setPPDFromControl(ControlRef control, TinctorItem* item, int value);
    bool setPPDControlOnOff(TinctorItem* item, bool on);

    // on: "ON" or "True"; off: "OFF" or "False"; case ignored.
    static bool checkForBooleanValue(const char* text, bool on);
    // The n-th option keyword (from 1) into out (kTextSize bytes) and its length; 0 and an empty
    // text when there are fewer, or when the keyword does not fit (a cut keyword is no keyword).
    static int getIndKeyword(TinctorItem* item, char* out, int n);
    // The 1-based position of the option whose keyword equals the given one (case ignored); its
    // display name, or the keyword as the item spells it, copied into the output when one is
    // given; 0 when none matches.
    static int getDisplayNameFromKeyword(TinctorItem* item, const char* keyword, char* outName);
    static int findItemKeyword(TinctorItem* item, const char* keyword, char* outKeyword);
    // Each of font, size and style that is not negative goes into the control's font style; -50
    // for a missing control.
    static OSStatus setTinctorControlFontInfo(ControlRef control, short font, short size, short style);

    WindowRef window() const { return mDialogWindow; }
    WindowRef parentWindow() const { return mParentWindow; }
    bool changed() const { return mChanged != 0; }

protected:
    // The item a bound control carries.
    static TinctorItem* ItemOf(ControlRef control);
    static OSType KindOf(ControlRef control);

    EventHandlerRef mHandlerRef;
    EventHandlerUPP mHandlerUPP;
    WindowRef mDialogWindow;
    WindowRef mParentWindow;
    SInt32 mChanged;
    SInt32 mModal;
};
