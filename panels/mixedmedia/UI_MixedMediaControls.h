// UI_MixedMediaControls: the mixed-media pane's body settings: the pane's titles, the popups of
// the three body features filled from their PPD controls and bound to their feature items, and a
// popup choice carried into its feature's PPD control.
#pragma once

#include <Carbon/Carbon.h>

class MixedMediaItem;
class MixedMediaPPDItemList;

// Control ids of the pane (NIB window "PDEMain").
inline constexpr ControlID kMMPaneID = {'User', 101};
inline constexpr ControlID kMMBoxID = {'Box ', 102};
inline constexpr ControlID kMMAllPagesBoxID = {'Box ', 101};
inline constexpr ControlID kMMSettingsTextID = {'Ttle', 104};
inline constexpr ControlID kMMDefineButtonID = {'Cntl', 110};
// The popups: 101 page size, 102 paper source, 103 media type (labels 'Ttle' with the same
// numbers), 104 to 108 places for further features.
inline constexpr OSType kMMPopupSignature = 'Cntl';
inline constexpr OSType kMMLabelSignature = 'Ttle';
inline constexpr SInt32 kMMPageSizePopup = 101;
inline constexpr SInt32 kMMFirstFreePopup = 104;
inline constexpr SInt32 kMMLastFreePopup = 108;
// Commands: a popup was chosen from, and the Define button.
inline constexpr UInt32 kMMChooseCommand = 'MMCD';
inline constexpr UInt32 kMMDefineCommand = 'MMDE';

class UI_MixedMediaControls
{
public:
    // The list stays its owner's.
    explicit UI_MixedMediaControls(MixedMediaPPDItemList* features);
    UI_MixedMediaControls(const UI_MixedMediaControls&) = delete;
    UI_MixedMediaControls& operator=(const UI_MixedMediaControls&) = delete;

    // Fills the NIB window's controls (a valid list only) and keeps them: the titles, the three
    // popups, the free places (disabled, untitled: the list holds no further feature). hasRanges
    // chooses the settings text. Answers 0.
    OSStatus MergeEmbedUI(WindowRef window, ControlRef userPane, Rect& rect, bool hasRanges);
    // The same controls show another feature list; null lets go of the list (nothing reaches a
    // model then).
    void ResetFeatures(MixedMediaPPDItemList* features, bool hasRanges);
    // A click: remembers the popup and its feature item for the command that follows (1); 0 when
    // the control belongs to no item or the controls aren't embedded.
    int HandleMixedMediaControl(ControlRef control);
    // The command after a popup choice: the remembered item takes the popup's value (1); 0
    // without one.
    int ProcessMixedMediaCommand(UInt32 command);
    bool IsEmbedded() const { return mEmbedded; }
    // The settings text says whether the job description holds ranges.
    void ShowSettingsText(bool hasRanges);
    // The pane's Define button, null before the controls are embedded.
    ControlRef DefineButton() const { return mDefineButton; }

private:
    static constexpr int kFixedFeatures = 3;

    // The settings text, then each popup in turn (a missing one ends it): its label shows the
    // control's name, the popup is bound to the item and shows its options and value.
    void Fill(bool hasRanges);

    MixedMediaPPDItemList* mFeatures;
    bool mEmbedded;
    ControlRef mPendingControl;
    MixedMediaItem* mPendingItem;
    ControlRef mSettingsText;
    ControlRef mDefineButton;
    ControlRef mPopups[kFixedFeatures];
    ControlRef mLabels[kFixedFeatures];
};
