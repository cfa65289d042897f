/*
 * Builds the expert list of a server-backed printer from a TinctorServerData. A constructor
 * fetches or takes the data, and Apply checks it and runs initialize. initialize walks the colour
 * roll-down's popups, wraps the "Bidi" ones, files the PPD's own expert popups by keyword index
 * and keeps the custom RGB ones as items. The device links move from the data into the list.
 * AdoptServerData later swaps newer data in under the same items, and the device-link lookups read
 * whichever links are current.
 */
#include "TinctorBIDIItemList.h"

#include "DeviceLinkList.h"
#include "MediaProfileChoice.h"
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
    // Without a model nothing is fetched, and Apply then returns at once.
    if (ppd) mServerData->Fetch();
    Apply(Source::kFetch);
}

TinctorBIDIItemList::TinctorBIDIItemList(QalPPD* ppd, std::unique_ptr<TinctorServerData> data)
    : TinctorBIDIItemList(ppd, std::move(data), Source::kFetch)
{
}

TinctorBIDIItemList::TinctorBIDIItemList(QalPPD* ppd, std::unique_ptr<TinctorServerData> data, Source source)
    : TinctorPPDItemList(ppd, false), mServerData(std::move(data)), mPPDControls{}
{
    Apply(source);
}

TinctorBIDIItemList::~TinctorBIDIItemList() = default;

std::unique_ptr<TinctorBIDIItemList> TinctorBIDIItemList::FromModel(QalPPD* ppd, const char* server, bool deviceLinks)
{
    // The three-argument constructor is private, which std::make_unique cannot reach, hence the
    // plain new.
    return std::unique_ptr<TinctorBIDIItemList>(new TinctorBIDIItemList(
        ppd, std::make_unique<TinctorServerData>(server, nullptr, deviceLinks), Source::kModel));
}

void TinctorBIDIItemList::Apply(Source source)
{
    // Without a model the base recorded error 2.
    if (!mPPD || !mServerData) return;
    // A model source skips this test, since its data are never fetched.
    if (source == Source::kFetch && !mServerData->isComplete()) {
        setTinctorErr(mServerData->getTinctorErr());
        return;
    }
    mValid = initialize();
    if (!mValid || source == Source::kFetch) return;
    // Only the PPD's own custom RGB popups: the model holds nothing of the server's.
    for (TinctorItem* item = FirstItem(); item; item = NextItem(item))
        if (dynamic_cast<TinctorBIDIItem*>(item)) return;
    mValid = false;
    setTinctorErr(kTinctorNotSupportedErr);
}

std::string TinctorBIDIItemList::Keyword(const char* keyword)
{
    return BidiBaseKeyword(keyword);
}

bool TinctorBIDIItemList::initialize()
{
    // The table is cleared first so that a second run keeps no pointer to a popup from before.
    mPPDControls.fill(nullptr);
    // Only the server's items make a list: the PPD's custom RGB ones are there whatever it says.
    size_t serverItems = 0;
    // Without controls the error says why (2, 16 or 6).
    PPDXControls* controls = getPPDControlList();
    if (!controls) return false;
    const std::string outputTwin = std::string(gTinctorKeywords[kQvOutProfileIndex]) + "Bidi";
    // This is looked up before the manager below makes or reconciles the server's popups, so it
    // tells whether the output profile's twin is new in this run.
    const bool outputWasThere = controls->FindPopup(outputTwin.c_str(), true) != nullptr;
    StTinctorToPPDManager popups(mServerData ? mServerData->getColourSession() : nullptr, mPPD);
    for (PPDXPopupControl* popup = controls->FirstPopupControl(); popup; popup = controls->NextPopupControl()) {
        const int index = ExpertColorKeywords::findTinctorKeywordIdx(Keyword(popup->Keyword()).c_str());
        // Popups whose plain keyword is no expert keyword (index 0 or less) stay out of the list.
        if (index < 1) continue;
        TinctorItem* item = nullptr;
        if (isBidiKeyword(popup->Keyword())) {
            auto* twin = new (std::nothrow) TinctorBIDIItem(popup);
            if (twin) twin->selectDefaultWhenUnset();
            item = twin;
            ++serverItems;
        } else {
            mPPDControls[size_t(index)] = popup;
            // The server does not supply the custom RGB settings: the PPD's own are the items.
            if (index < kQvRGBOtherGammaIndex || index > kQvRGBOtherPhosIndex) continue;
            item = new (std::nothrow) TinctorPPDItem(popup);
        }
        // On a failed allocation the items already added stay in the list, while the list reports
        // kTinctorMemoryErr.
        if (!item) {
            QalAssert(true, "initialize  newItem= NULL", __FILE__, __LINE__);
            setTinctorErr(kTinctorMemoryErr);
            return false;
        }
        item->setKeywordIndex(short(index));
        add(item);
    }
    if (mServerData) mDeviceLinks = mServerData->TakeDeviceLinks();
    MediaProfileChoice choice(mPPD);
    // Only a twin that appeared in this run gets the server's start; a model that already held it
    // keeps its choice.
    if (TinctorItem* output = findByKeyword(gTinctorKeywords[kQvOutProfileIndex]);
        output && !outputWasThere && choice.offered())
        choice.applyServer(output, choice.serverStart());
    mHasItems = serverItems > 0;
    setTinctorErr(mHasItems ? kTinctorNoErr : kTinctorNotSupportedErr);
    return mHasItems;
}

PPDXPopupControl* TinctorBIDIItemList::getIndexPPDControl(int index) const
{
    // Indices outside 0 to kLastExpertKeywordIndex give null rather than reading past the table.
    return index >= 0 && size_t(index) < mPPDControls.size() ? mPPDControls[size_t(index)] : nullptr;
}

unsigned long TinctorBIDIItemList::refreshSonatinaData()
{
    if (!mServerData) return kTinctorSessionErr;
    // The new data keep the same server and device-link wish but have no progress handler. The
    // fetch runs on the calling thread, and the current data stay until the new ones prove
    // complete.
    auto data = std::make_unique<TinctorServerData>(mServerData->getServerName().c_str(), nullptr,
                                                    mServerData->deviceLinksWanted());
    data->Fetch();
    return AdoptServerData(std::move(data));
}

unsigned long TinctorBIDIItemList::AdoptServerData(std::unique_ptr<TinctorServerData> data)
{
    if (!data) return kTinctorSessionErr;
    // Incomplete data change nothing: the old data, links and items all stay.
    if (!data->isComplete()) return data->getTinctorErr();
    StTinctorToPPDManager popups(data->getColourSession(), mPPD);
    for (TinctorItem* item = FirstItem(); item; item = NextItem(item))
        if (auto* twin = dynamic_cast<TinctorBIDIItem*>(item)) twin->selectDefaultWhenUnset();
    mDeviceLinks = data->TakeDeviceLinks();
    // The links are taken before the data are moved in, because data is empty after the move.
    mServerData = std::move(data);
    return kTinctorNoErr;
}

CFStringRef TinctorBIDIItemList::RGBDeviceLinkExists(TinctorPPDItem* source, TinctorPPDItem* output)
{
    if (!source || !output) {
        QalAssert(true, "RGBDeviceLinkExists: bad tinctor items", __FILE__, __LINE__);
        return nullptr;
    }
    // The link is looked up by the two items' current values and the link type.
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
    // A static empty text lets the returned reference outlive a call made without data.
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
