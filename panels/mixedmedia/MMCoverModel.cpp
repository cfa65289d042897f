/*
 * Models one cover, front or back, whose page-range text names its side in the localized form.
 * SetSide sets the flag and that text together. The two Make calls, Duplicate and Restore all go
 * through SetSide. Serialize saves the side as 1 or 0 after the base settings.
 */
#include "MMCoverModel.h"

#include "MMMainEntryController.h"
#include "MMText.h"

#include <Platform/CFRef.h>

using platform::CFRef;

MMCoverModel::MMCoverModel() : MMCoverModel(nullptr) {}

MMCoverModel::MMCoverModel(QalPPD* ppd) : MMDataModel(ppd, kMMCover, kMMCoverFlag), mIsFront(false)
{
    LoadPPDControlArray();
}

MMDataModel* MMCoverModel::Duplicate()
{
    auto* copy = new MMCoverModel(mPPD);
    CopyControlSettings(copy);
    copy->SetSide(mIsFront);
    return copy;
}

void MMCoverModel::SetSide(bool front)
{
    mIsFront = front;
    CFRef<CFStringRef> text(CopyMMLocalizedString(front ? CFSTR("Front") : CFSTR("Back")));
    // The base's page-range text takes the localized name of the side.
    GetUTF8Text(text.get(), mPageRangeText, 99);
}

void MMCoverModel::MakeFront()
{
    SetSide(true);
}

void MMCoverModel::MakeBack()
{
    SetSide(false);
}

bool MMCoverModel::isFrontCover()
{
    return mIsFront;
}

int MMCoverModel::Serialize(MMSaveProc save, CFStringRef prefix)
{
    int status = MMDataModel::Serialize(save, prefix);
    int saved = SavePresetNumber(save, prefix, ".isFrontCover", mIsFront ? 1 : 0);
    // When the base save failed, its status is returned; otherwise the status of saving the side
    // is returned.
    return status == 0 ? saved : status;
}

int MMCoverModel::Restore(const MMPresetSource& source, CFStringRef prefix)
{
    MMDataModel::Restore(source, prefix);
    // front starts from the current side, and SetSide runs whether or not the read succeeded.
    int front = mIsFront ? 1 : 0;
    int status = ReadPresetNumber(source.read, prefix, ".isFrontCover", front);
    // The window's text names the side the job sends, whatever text was saved beside it.
    SetSide(front != 0);
    return status;
}

int MMCoverModel::GetSummaryText(CFMutableArrayRef titles, CFMutableArrayRef values)
{
    CFRef<CFStringRef> location(CopyMMLocalizedString(CFSTR("Cover Location:")));
    CFRef<CFStringRef> side(CopyMMLocalizedString(mIsFront ? CFSTR("Front") : CFSTR("Back")));
    AppendSummaryPair(titles, values, location.get(), side.get());
    AppendControlSummary(titles, values);
    return 0;
}
