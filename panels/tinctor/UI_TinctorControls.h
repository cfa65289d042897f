// UI_TinctorControls: the rows of further colour features under the main pane's print-mode box
// (popups {'Cntl', 103-109}, check boxes {'Cntl', 303-309}), each bound to an item of the pane
// item list. A click on a row goes into its item and the PPD model at once; the separations check
// box follows the trapping feature and, with two other boxes, the Grayscale lock.
#pragma once

#include <Carbon/Carbon.h>

class PPDXBooleanControl;
class TinctorItem;
class TinctorPaneItemList;

// The row controls of the pane's NIB window.
inline constexpr int kPaneRows = 7;
inline constexpr ControlID kFirstRowPopupID = {'Cntl', 103};
inline constexpr ControlID kFirstRowCheckBoxID = {'Cntl', 303};

// The name followed by ": " in title (256 bytes); a longer title is cut at 255 bytes.
void PrepForPopup(const char* name, char* title);

class UI_TinctorControls
{
public:
    explicit UI_TinctorControls(TinctorPaneItemList* list);

    // Row j (0 to 6) shows the list's j-th item: a popup item takes {'Cntl', 103+j}, a boolean
    // item {'Cntl', 303+j}; each control taken is bound to its item, moved into the pane,
    // embedded there and added to bounds. Rows without an item or control are left out. Needs a
    // valid list.
    void MergeEmbedUI(WindowRef nibWindow, ControlRef userPane, Rect& bounds);
    // Binds a new valid list's items to the rows already in the pane and shows their values.
    void RefreshUIControls(ControlRef userPane, TinctorPaneItemList* list);
    // Remembers the control and its item when the control is a row's; answers whether it is.
    bool HandleTinctorControl(ControlRef control);
    // Applies the remembered row click to its item (a ticked "*QvTrapping" clears and disables
    // the separations check box, an unticked one enables it outside the Grayscale lock); answers
    // whether one was applied.
    bool ProcessTinctorCommand();
    // Grayscale's lock: "*QvCompOverprint", "*QvMltClrPrntMap" and "*QvSeparations" off and
    // disabled until the print mode unlocks them (values kept; trapping on keeps separations
    // locked).
    void SetGrayscaleLock(bool locked);
    // Act on the check box of the boolean row with that keyword; no such row changes nothing.
    void DisableTinctorControl(const char* keyword, bool disable);
    void DisableTinctorControl(PPDXBooleanControl* control, bool disable);
    void MarkTinctorControl(const char* keyword, bool on);
    // The Expert Color window's rules on the separations check box: the Grayscale lock and a
    // ticked "*QvTrapping" keep it disabled whatever they say.
    void EnableSeparations(bool enable);
    // Offsets the control so that the NIB window's content lands centred in the pane.
    static void AdjustSubControl(Rect& windowBounds, Rect& paneBounds, ControlRef control);

    bool isReady() const { return mReady; }

private:
    bool ListUsable() const;
    // The list's "*QvTrapping" is on.
    bool TrappingOn() const;
    // The check box of the first boolean row (of at most seven) whose PPD keyword is keyword.
    TinctorItem* BooleanRow(const char* keyword) const;

    TinctorPaneItemList* mList;
    bool mReady;
    bool mGrayscaleLock;
    ControlRef mLastControl;
    TinctorItem* mLastItem;
};
