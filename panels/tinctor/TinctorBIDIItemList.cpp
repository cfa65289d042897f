#include "TinctorBIDIItemList.h"

#include "DeviceLinkList.h"
#include "TinctorBIDIItem.h"
#include "TinctorErrors.h"
#include "TinctorServerData.h"

#include "StTinctorToPPDManager.h"

#include "Diagnostics.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"

#include <new>

TinctorBIDIItemList::TinctorBIDIItemList(QalPPD* ppd, const char* server, ProgressHandler* handler,
                                         bool deviceLinks)
    : TinctorPPDItemList(ppd, false),
      mServerData(std::make_unique<TinctorServerData>(server, handler, deviceLinks)),
      mPPDControls{}
{
    QalAssert(server == nullptr, "TinctorBIDIItemList\tserver name is NULL!!", __FILE__, __LINE__);
    if (ppd) mServerData->Fetch();
    Apply();
}

TinctorBIDIItemList::TinctorBIDIItemList(QalPPD* ppd, std::unique_ptr<TinctorServerData> data)
    : TinctorPPDItemList(ppd, false), mServerData(std::move(data)), mPPDControls{}
{
    Apply();
}

TinctorBIDIItemList::~TinctorBIDIItemList() = default;

void TinctorBIDIItemList::Apply()
{
    // Without a model the base recorded error 2.
    if (!mPPD || !mServerData) return;
    if (!mServerData->isComplete()) {
        setTinctorErr(mServerData->getTinctorErr());
        return;
    }
    mValid = initialize();
}

std::string TinctorBIDIItemList::Keyword(const char* keyword)
{
    return BidiBaseKeyword(keyword);
}

bool TinctorBIDIItemList::initialize()
{
    mPPDControls.fill(nullptr);
    // Only the server's items make a list: the PPD's custom RGB ones are there whatever it says.
    size_t serverItems = 0;
    // Without controls the error says why (2, 16 or 6).
    PPDXControls* controls = getPPDControlList();
    if (!controls) return false;
    StTinctorToPPDManager popups(mServerData ? mServerData->getColourSession() : nullptr, mPPD);
    for (PPDXPopupControl* popup = controls->FirstPopupControl(); popup; popup = controls->NextPopupControl()) {
        const int index = ExpertColorKeywords::findTinctorKeywordIdx(Keyword(popup->Keyword()).c_str());
        if (index < 1) continue;
        TinctorItem* item = nullptr;
        if (isBidiKeyword(popup->Keyword())) {
            item = new (std::nothrow) TinctorBIDIItem(popup);
            ++serverItems;
        } else {
            mPPDControls[size_t(index)] = popup;
            // The server does not supply the custom RGB settings: the PPD's own are the items.
            if (index < kQvRGBOtherGammaIndex || index > kQvRGBOtherPhosIndex) continue;
            item = new (std::nothrow) TinctorPPDItem(popup);
        }
        if (!item) {
            QalAssert(true, "initialize  newItem= NULL", __FILE__, __LINE__);
            setTinctorErr(kTinctorMemoryErr);
            return false;
        }
        item->setKeywordIndex(short(index));
        add(item);
    }
    if (mServerData) mDeviceLinks = mServerData->TakeDeviceLinks();
    mHasItems = serverItems > 0;
    setTinctorErr(mHasItems ? kTinctorNoErr : kTinctorNotSupportedErr);
    return mHasItems;
}

PPDXPopupControl* TinctorBIDIItemList::getIndexPPDControl(int index) const
{
    return index >= 0 && size_t(index) < mPPDControls.size() ? mPPDControls[size_t(index)] : nullptr;
}

unsigned long TinctorBIDIItemList::refreshSonatinaData()
{
    unsigned long error = mServerData ? mServerData->getTinctorData() : kTinctorSessionErr;
    if (error != kTinctorNoErr) return error;
    StTinctorToPPDManager popups(mServerData->getColourSession(), mPPD);
    return kTinctorNoErr;
}

CFStringRef TinctorBIDIItemList::RGBDeviceLinkExists(TinctorPPDItem* source, TinctorPPDItem* output)
{
    if (!source || !output) {
        QalAssert(true, "RGBDeviceLinkExists: bad tinctor items", __FILE__, __LINE__);
        return nullptr;
    }
    return mDeviceLinks ? mDeviceLinks->Find(source->getValue(), output->getValue(), kRGBDeviceLink) : nullptr;
}

CFStringRef TinctorBIDIItemList::CMYKDeviceLinkExists(TinctorPPDItem* simulation, TinctorPPDItem* output)
{
    if (!simulation || !output) {
        QalAssert(true, "CMYKDeviceLinkExists: bad tinctor items", __FILE__, __LINE__);
        return nullptr;
    }
    if (!simulation->getPPDControl() || !output->getPPDControl()) {
        QalAssert(true, "CMYKDeviceLinkExists: bad ppd control items", __FILE__, __LINE__);
        return nullptr;
    }
    return mDeviceLinks ? mDeviceLinks->Find(simulation->getValue(), output->getValue(), kCMYKDeviceLink) : nullptr;
}

const std::string& TinctorBIDIItemList::getDeviceName() const
{
    static const std::string kNone;
    return mServerData ? mServerData->getDeviceName() : kNone;
}

CFStringRef TinctorBIDIItemList::getTinctorErrDetail() const
{
    return mServerData ? mServerData->getTinctorErrDetail() : nullptr;
}

const std::string& TinctorBIDIItemList::getServerName() const
{
    static const std::string kNone;
    return mServerData ? mServerData->getServerName() : kNone;
}
