// MMCoverModel: the front or back cover of the mixed-media job description, with its own media
// settings; its page-range text is the localized "Front" or "Back".
#pragma once

#include "MMDataModel.h"

class MMCoverModel : public MMDataModel
{
public:
    MMCoverModel();
    explicit MMCoverModel(QalPPD* ppd);

    MMDataModel* Duplicate() override;
    int Serialize(MMSaveProc save, CFStringRef prefix) override;
    int GetSummaryText(CFMutableArrayRef titles, CFMutableArrayRef values) override;
    // The page-range text is the side's own, so a saved text can't name the other side.
    int Restore(const MMPresetSource& source, CFStringRef prefix) override;

    virtual void MakeFront();
    virtual void MakeBack();
    virtual bool isFrontCover();

private:
    void SetSide(bool front);

    bool mIsFront;
};
