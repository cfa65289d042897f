// TinctorItemList: a list of colour items that owns them, with the settings snapshot the Expert
// Color window restores on Cancel. TinctorPPDItemList is the expert list built from the PPD's
// colour roll-down; TinctorPaneItemList the list of the main pane's own features.
#pragma once

#include "TinctorItem.h"

class PPDXControls;
class PPDXRollDown;
class QalPPD;
class TinctorSettings;

// The colour roll-down: the group "JxTinctor", else the group "JxColor", each taken only when it
// is a roll-down; null when neither is.
PPDXRollDown* FindColorRollDown(QalPPD& ppd);

class TinctorItemList : public PtrLinkList
{
public:
    TinctorItemList();
    // Deletes the items and the snapshot.
    ~TinctorItemList() override;

    // The first item whose feature keyword equals the text; null when none does.
    virtual TinctorItem* findByKeyword(const char* keyword);
    // The error code of the build (TinctorErrors.h).
    virtual unsigned long getTinctorErr() = 0;
    // Every item to its default value.
    virtual bool setToDefaults() = 0;
    // The list was built.
    virtual bool isValid() { return mValid; }

    // Replaces the snapshot by one of the items' current values; false (no snapshot) when it
    // could not be taken.
    bool saveSettings();
    // The snapshot back into the items; false without one.
    bool restoreSettings();

    TinctorItem* FirstItem() const { return static_cast<TinctorItem*>(First()); }
    static TinctorItem* NextItem(const TinctorItem* item)
    {
        return item ? static_cast<TinctorItem*>(item->Next()) : nullptr;
    }

protected:
    bool mValid;

private:
    TinctorSettings* mSettings;
};

class TinctorPPDItemList : public TinctorItemList
{
public:
    // Without a model the list stays empty and invalid (error 2); with build, valid receives
    // initialize().
    TinctorPPDItemList(QalPPD* ppd, bool build);

    unsigned long getTinctorErr() override { return mError; }
    bool setToDefaults() override;

    // The expert list: one TinctorPPDItem per popup of the colour roll-down whose keyword is an
    // expert keyword, in the PPD's order. Error 0 with items, 6 without, 2 without a model, 16
    // without groups, 6 without a colour roll-down, 20 when an item can't be made.
    virtual bool initialize();
    virtual void setTinctorErr(unsigned long code) { mError = code; }

    // The controls of the colour roll-down, null (with the error set) when there are none.
    PPDXControls* getPPDControlList();
    bool hasItems() const { return mHasItems; }
    QalPPD* getPPD() const { return mPPD; }

protected:
    QalPPD* mPPD;
    bool mHasItems;
    unsigned long mError;
};

class TinctorPaneItemList : public TinctorPPDItemList
{
public:
    // valid receives initialize().
    explicit TinctorPaneItemList(QalPPD* ppd);

    // The roll-down's popups, then its booleans, each in the PPD's order, hidden ones included,
    // leaving out "*QvColorMode", the expert features and their "Bidi" twins. Error 0 with items,
    // else 6.
    bool initialize() override;
};
