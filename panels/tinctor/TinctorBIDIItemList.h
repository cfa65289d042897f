// TinctorBIDIItemList: the expert list of a printer with two-way communication on, whose features
// come from the print server. The server's colour keywords become "Bidi" popups of the PPD
// model's colour roll-down (created when missing, reconciled when present), each wrapped in a
// TinctorBIDIItem; the PPD's own popups of the expert keywords are kept in a table by keyword
// index, and those of the custom RGB settings, which the server does not supply, are items too.
// The list keeps the connection and the device links that the server's data came with.
#pragma once

#include "TinctorItemList.h"
#include "TinctorKeywords.h"

#include <CoreFoundation/CoreFoundation.h>

#include <array>
#include <memory>
#include <string>

class DeviceLinkList;
class PPDXPopupControl;
class ProgressHandler;
class TinctorServerData;

class TinctorBIDIItemList : public TinctorPPDItemList
{
public:
    // The whole refresh on the calling thread: the server's data read (TinctorServerData::Fetch,
    // reporting through the handler), then carried into the model and the list.
    TinctorBIDIItemList(QalPPD* ppd, const char* server, ProgressHandler* handler, bool deviceLinks);
    // The data a run read on its worker carried into the model and the list; main thread. Data
    // whose fetch did not reach its end leave the list invalid with the fetch's error.
    TinctorBIDIItemList(QalPPD* ppd, std::unique_ptr<TinctorServerData> data);
    ~TinctorBIDIItemList() override;
    // The server's popups that the model already holds (a saved model's) wrapped without asking
    // the server: the list keeps the server's name for Update and has no device links. Invalid
    // (error 6) when the model holds none of them.
    static std::unique_ptr<TinctorBIDIItemList> FromModel(QalPPD* ppd, const char* server, bool deviceLinks);

    // The server's popups made or brought up to date, then one item per popup of the colour
    // roll-down whose plain keyword is an expert keyword, in the PPD's order: a TinctorBIDIItem
    // for a "Bidi" popup, a TinctorPPDItem for the PPD's own custom RGB popups (14 to 16); the
    // PPD's own expert popups go into the control table. When the model gets the server's output
    // profile only now, its media-defined-profile choice starts where the Expert Color window's
    // Defaults put it (MediaProfileChoice::serverStart); a model that had it keeps its choice.
    // Error 0 with items of the server's, 6 without (the PPD's custom RGB items alone don't count;
    // also without a colour roll-down), 16 without groups, 20 when an item can't be made; nothing
    // of it is reported.
    bool initialize() override;

    // The keyword without a trailing "Bidi" (BidiBaseKeyword), a text of the caller's own.
    static std::string Keyword(const char* keyword);
    // The PPD's own popup of that expert keyword index (1 to 18); null when the PPD has none.
    PPDXPopupControl* getIndexPPDControl(int index) const;
    // The server's data read anew at once (a fetch on a connection of its own) and adopted.
    unsigned long refreshSonatinaData();
    // Data that a fetch read to its end: the popups' options and defaults brought up to date
    // (the items stay, and so do their choices where the options still hold them), the device
    // links replaced. Data whose fetch did not reach its end change nothing: answers its error.
    unsigned long AdoptServerData(std::unique_ptr<TinctorServerData> data);

    // The name of the device link (type 1, or 2) between the items' current values (borrowed);
    // null for a null item, a CMYK item without its popup, no links or no link between them.
    CFStringRef RGBDeviceLinkExists(TinctorPPDItem* source, TinctorPPDItem* output);
    CFStringRef CMYKDeviceLinkExists(TinctorPPDItem* simulation, TinctorPPDItem* output);

    // The server's first device name, as the server spells it; empty when not known.
    const std::string& getDeviceName() const;
    const std::string& getServerName() const;
    // What the fetch's error says beyond its code (TinctorServerData::getTinctorErrDetail).
    CFStringRef getTinctorErrDetail() const;
    DeviceLinkList* getDeviceLinks() const { return mDeviceLinks.get(); }

private:
    enum class Source { kFetch, kModel };
    TinctorBIDIItemList(QalPPD* ppd, std::unique_ptr<TinctorServerData> data, Source source);
    void Apply(Source source);

    std::unique_ptr<TinctorServerData> mServerData;
    std::array<PPDXPopupControl*, kLastExpertKeywordIndex + 1> mPPDControls;
    std::unique_ptr<DeviceLinkList> mDeviceLinks;
};
