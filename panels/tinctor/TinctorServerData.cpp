/*
 * Fetches a print server's colour features for the panel on a worker run. Fetch resolves the
 * server name and connects through a Sonatina connection. It then checks the server's feature
 * list, walks the colour settings inside a session and, when wanted, collects device links,
 * reporting each step to the progress handler. mLock guards mCancelled, mHandler, mConnection and
 * mLookup, which Cancel and SetHandler touch from another thread. Cancel marks the run, abandons a
 * pending host lookup and cancels the connection, which only the destructor deletes.
 */
#include "TinctorServerData.h"

#include "TinctorErrors.h"
#include "TinctorKeywords.h"

#include "ColrSession.h"
#include "KeywordContainer.h"
#include "Localization.h"
#include "ProgressHandler.h"
#include "ServerFeatures.h"
#include "ServerInfo.h"
#include "Sonatina.h"
#include "TinctorSession.h"

#include "Diagnostics.h"
#include "HostNames.h"

#include <Platform/CFRef.h>

#include <condition_variable>
#include <cstring>
#include <new>
#include <pthread.h>
#include <utility>

using platform::CFRef;

// One host-name lookup on a thread of its own, which outlives the run when the run is cancelled:
// the two share this record, and the lookup's thread only ever touches the record.
struct HostLookup
{
    std::mutex lock;
    std::condition_variable changed;
    std::string name;
    char address[16] = {};
    bool done = false;
    bool found = false;
    // Set by Cancel; the waiting run stops without the result, while the lookup thread still
    // completes into the record.
    bool abandoned = false;
};

namespace {

// The value InetToAddr returns for text that is not a dotted address.
constexpr UInt32 kNotDotted = 0xFFFFFFFF;

void* LookUp(void* argument)
{
    // Takes ownership of the heap-allocated shared_ptr passed by ResolveHost, so the record lives
    // until this thread is done even if the run has gone.
    std::unique_ptr<std::shared_ptr<HostLookup>> held(static_cast<std::shared_ptr<HostLookup>*>(argument));
    HostLookup& lookup = **held;
    char address[16] = {};
    // The blocking resolve runs outside the lock; only publishing the result takes it.
    const bool found = ResolveHostToAddrString(lookup.name.c_str(), address);
    std::lock_guard<std::mutex> guard(lookup.lock);
    lookup.found = found;
    std::memcpy(lookup.address, address, sizeof address);
    lookup.done = true;
    lookup.changed.notify_all();
    return nullptr;
}

} // namespace

TinctorServerData::TinctorServerData(const char* server, ProgressHandler* handler, bool deviceLinks)
    : mServerName(server ? server : ""),
      mHandler(handler),
      mDeviceLinksWanted(deviceLinks),
      mError(kTinctorNoErr),
      mComplete(false),
      mLinkPairs(0),
      mCancelled(false),
      mConnection(nullptr)
{
}

TinctorServerData::~TinctorServerData()
{
    // Deleted only here; Cancel merely cancels it, since the run's thread may still be using it.
    delete mConnection;
}

bool TinctorServerData::isCancelled() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mCancelled;
}

void TinctorServerData::SetHandler(ProgressHandler* handler)
{
    std::lock_guard<std::mutex> guard(mLock);
    mHandler = handler;
}

void TinctorServerData::PostFinished(UInt32 run)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (!mCancelled && mHandler) mHandler->postFinished(run);
}

void TinctorServerData::Cancel()
{
    Sonatina* connection = nullptr;
    std::shared_ptr<HostLookup> lookup;
    {
        std::lock_guard<std::mutex> guard(mLock);
        // Copies are taken under mLock and used after it is released, so the lookup's lock is
        // never taken while mLock is held.
        mCancelled = true;
        connection = mConnection;
        lookup = mLookup;
    }
    if (lookup) {
        std::lock_guard<std::mutex> guard(lookup->lock);
        // Wakes ResolveHost's wait even though the lookup thread may still be resolving.
        lookup->abandoned = true;
        lookup->changed.notify_all();
    }
    // The connection is deleted only after the run's thread was joined.
    if (connection) connection->Cancel();
}

OSStatus TinctorServerData::Progress(Report report, unsigned long code, const char* text)
{
    std::lock_guard<std::mutex> guard(mLock);
    // Once cancelled, every report answers kTinctorUserCancelErr, which callers return as the
    // step's result and so end the run.
    if (mCancelled) return kTinctorUserCancelErr;
    if (!mHandler) return noErr;
    // The text goes on as data with its length without the terminator; null text gives length 0.
    void* data = const_cast<char*>(text);
    const int n = text ? int(std::strlen(text)) : 0;
    switch (report) {
    case Report::Start:
        return mHandler->startProgress(code, data, n);
    case Report::Update:
        return mHandler->updateProgress(code, data, n);
    case Report::End:
        return mHandler->endProgress(code, data, n);
    }
    return noErr;
}

void TinctorServerData::RecordError(unsigned long error)
{
    mError = error;
    std::lock_guard<std::mutex> guard(mLock);
    if (!mCancelled && mHandler) mHandler->reportError(error, 0, nullptr, 0);
}

bool TinctorServerData::Fetch()
{
    // Each run starts with no error, no detail and not complete.
    mError = kTinctorNoErr;
    mErrorDetail = {};
    mComplete = false;
    if (unsigned long error = setSonatinaServerName()) {
        RecordError(error);
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (!mCancelled && mHandler) mHandler->initProgress();
    }
    if (Progress(Report::Start, kProgressProcessingData, "Initalizing... ") != noErr) return false;
    if (unsigned long error = getSonatinaData()) {
        RecordError(error);
        return false;
    }
    if (Progress(Report::Update, kProgressProcessingData) != noErr) return false;
    // Device links are collected only when the constructor asked for them; their errors are
    // remapped like those of the other steps after connecting.
    if (unsigned long error = mDeviceLinksWanted ? InitializeDeviceLinks() : kTinctorNoErr) {
        RecordError(AfterConnect(error));
        return false;
    }
    // The end report's result is ignored: the data is already in.
    Progress(Report::End, kProgressServerDone, "Done ");
    mComplete = true;
    return true;
}

bool TinctorServerData::ResolveHost(const std::string& name, std::string& address)
{
    // The record is shared with the lookup thread, so either side may finish last.
    auto lookup = std::make_shared<HostLookup>();
    lookup->name = name;
    {
        std::lock_guard<std::mutex> guard(mLock);
        // A run already cancelled returns false without starting a thread; publishing mLookup lets
        // a later Cancel wake the wait.
        if (mCancelled) return false;
        mLookup = lookup;
    }
    auto* argument = new std::shared_ptr<HostLookup>(lookup);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Detached: nothing joins it, so a cancelled run does not wait for a slow resolver.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, LookUp, argument) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) {
        // Without a thread of its own the lookup runs here; a cancel then waits for it.
        delete argument;
        char found[16] = {};
        if (!ResolveHostToAddrString(name.c_str(), found)) return false;
        address = found;
        return true;
    }
    std::unique_lock<std::mutex> wait(lookup->lock);
    // Waits for either the result or Cancel's abandon flag; the predicate covers spurious
    // wake-ups.
    lookup->changed.wait(wait, [&] { return lookup->done || lookup->abandoned; });
    // Abandoned before done, or not found, gives false.
    if (!lookup->done || !lookup->found) return false;
    address = lookup->address;
    return true;
}

unsigned long TinctorServerData::setSonatinaServerName()
{
    if (mServerName.empty()) {
        QalAssert(true, "InitSonatina no bidi server name", __FILE__, __LINE__);
        return kTinctorServerNameErr;
    }
    std::string host = mServerName;
    // Only a name that is not a dotted address is resolved; a failed resolve keeps the name itself
    // as the host.
    if (InetToAddr(host.c_str()) == kNotDotted) {
        std::string address;
        if (ResolveHost(host, address))
            host = address;
        else
            QalAssert(true, "InitSonatina host not found!!", __FILE__, __LINE__);
    }
    if (isCancelled()) return kTinctorUserCancelErr;
    // A later run reuses the connection and only retargets it.
    if (mConnection) {
        mConnection->SetTargetServer(host.c_str());
        return kTinctorNoErr;
    }
    auto* connection = new (std::nothrow) Sonatina(host.c_str(), 0);
    if (!connection) {
        QalAssert(true, "InitSonatina sonatina not initialized!!", __FILE__, __LINE__);
        return kTinctorSonatinaInitErr;
    }
    // Published under the lock so that Cancel can reach it; a cancel that came in meanwhile found
    // no connection, so this one is cancelled here.
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> guard(mLock);
        mConnection = connection;
        cancelled = mCancelled;
    }
    if (cancelled) connection->Cancel();
    return kTinctorNoErr;
}

unsigned long TinctorServerData::getSonatinaData()
{
    // A nonzero Progress result, such as kTinctorUserCancelErr after a cancel, becomes the step's
    // error.
    if (OSStatus status = Progress(Report::Update, kProgressConnecting)) return static_cast<unsigned long>(status);
    if (!mConnection->ConnectToServer(false, false)) {
        QalAssert(true, "buildTinctorItemList server not contacted", __FILE__, __LINE__);
        return kTinctorConnErr;
    }
    if (OSStatus status = Progress(Report::Update, kProgressInitializing)) return static_cast<unsigned long>(status);
    if (unsigned long error = initTinctorFeatures()) {
        QalAssert(true, "buildTinctorItemList server not contacted", __FILE__, __LINE__);
        return AfterConnect(error);
    }
    if (OSStatus status = Progress(Report::Update, kProgressGettingFeatures))
        return static_cast<unsigned long>(status);
    if (unsigned long error = getTinctorData()) {
        QalAssert(true, "buildTinctorItemList getTinctorData failed", __FILE__, __LINE__);
        return AfterConnect(error);
    }
    return static_cast<unsigned long>(Progress(Report::Update, kProgressProcessingData));
}

unsigned long TinctorServerData::initTinctorFeatures()
{
    // A list that could not be read (cut off, beyond the bounds, not adding up) is the run's end,
    // never an empty list; a server that lists no features at all is taken as one that has them all.
    ServerFeatures* features = mConnection->GetFeaturesObject();
    if (!features) return kTinctorLyricaFeaturesErr;
    if (!features->GetFeaturesList()) return kTinctorGeneralErr;
    if (features->GetFeatureCount() > 0 && !features->SupportsTinctor()) return kTinctorNotSupportedErr;
    ServerInfo* info = mConnection->GetServerInfoObject();
    if (!info) return kTinctorLyricaFeaturesErr;
    // The device is the server's first pretty name; without one the step fails with
    // kTinctorDeviceErr.
    const char* device = info->GetPrettyNames() ? info->GetPrettyNameIndex(0) : nullptr;
    if (!device) return kTinctorDeviceErr;
    mDeviceName = device;
    mConnection->GetEncodings();
    mConnection->GetLanguages();
    return kTinctorNoErr;
}

TinctorSession* TinctorServerData::getColourSession() const
{
    return mConnection ? mConnection->GetTinctorObject(nullptr) : nullptr;
}

unsigned long TinctorServerData::getTinctorData()
{
    TinctorSession* session = getColourSession();
    // The session opens with the device name kept by initTinctorFeatures.
    if (!session || session->OpenSession(mDeviceName.c_str()) != 0) {
        QalAssert(true, "buildTinctorItemList session error!", __FILE__, __LINE__);
        return kTinctorSessionErr;
    }
    Localization* localization = mConnection->GetLocalizationObject();
    if (localization) {
        localization->OpenSession(0);
        localization->CacheStrings();
    }
    const LyricaStatus walk = session->GetColorSettings();
    // Both sessions are closed before the walk's result is judged, so a failed walk leaves none
    // open.
    if (localization) localization->CloseSession();
    session->CloseSession();
    if (walk != 0) {
        QalAssert(true, "buildTinctorItemList colour walk failed", __FILE__, __LINE__, walk);
        return kTinctorInvalidItemsListErr;
    }
    return kTinctorNoErr;
}

unsigned long TinctorServerData::AfterConnect(unsigned long error) const
{
    // A cancel outranks every other cause.
    if (isCancelled()) return kTinctorUserCancelErr;
    // Whatever a step made of it (no device name, a session that did not open), a connection
    // that went is the reason.
    switch (mConnection->Failure()) {
    case kLyricaErrDisconnected:
        return kTinctorConnLostErr;
    case kLyricaErrTimedOut:
        return kTinctorServerSilentErr;
    default:
        return error;
    }
}

unsigned long TinctorServerData::ProfileSessionError(const ColrSession& session, SInt32 status)
{
    QalAssert(true, "InitializeDeviceLinks colour-profile session not opened", __FILE__, __LINE__, status);
    // The detail is chosen in order: an unsendable login setting, then a refused login naming the
    // account; any other status leaves the detail empty, as Fetch reset it.
    if (!session.UnsendableSetting().empty())
        mErrorDetail = CFRef<CFStringRef>(
            TinctorErrors::TinctorErrorDetail("kTinctorLoginSettingUnsendable", session.UnsendableSetting()));
    else if (status == kLyricaErrLoginRefused)
        mErrorDetail = CFRef<CFStringRef>(
            TinctorErrors::TinctorErrorDetail("kTinctorAccountRefused", session.LoginAccount()));
    return kTinctorSessionErr;
}

unsigned long TinctorServerData::InitializeDeviceLinks()
{
    // The pair count is per run and bounds both link kinds together.
    mLinkPairs = 0;
    ColrSession* colr = mConnection->GetColrObject(nullptr);
    if (!colr) return kTinctorSessionErr;
    if (SInt32 status = colr->OpenSession(mDeviceName.c_str())) return ProfileSessionError(*colr, status);
    TinctorSession* session = getColourSession();
    const KeywordContainer* source = session ? session->GetKeywordObject(gTinctorKeywords[kQvRGBOverrideIndex]) : nullptr;
    const KeywordContainer* simulation =
        session ? session->GetKeywordObject(gTinctorKeywords[kQvSimulationIndex]) : nullptr;
    const KeywordContainer* output = session ? session->GetKeywordObject(gTinctorKeywords[kQvOutProfileIndex]) : nullptr;
    unsigned long error = kTinctorNoErr;
    // Without all three keywords no list is made and mLinks is left unchanged.
    if (source && simulation && output) {
        auto links = std::make_unique<DeviceLinkList>();
        // RGB links come from the source keyword first, then CMYK links from the simulation
        // keyword, each paired with every output setting.
        for (const auto& [type, first] :
             {std::pair(kRGBDeviceLink, source), std::pair(kCMYKDeviceLink, simulation)}) {
            error = FindDeviceLinks(type, first, output, colr, *links);
            // A keyword without options, or a link that can't be kept, leaves fewer links.
            if (error == kTinctorParamErr || error == kTinctorMemoryErr) error = kTinctorNoErr;
            if (error != kTinctorNoErr) break;
        }
        // The list is kept also when a pass failed, holding the links found so far.
        mLinks = std::move(links);
    }
    colr->CloseSession();
    return error;
}

unsigned long TinctorServerData::FindDeviceLinks(DeviceLinkType type, const KeywordContainer* first,
                                                 const KeywordContainer* output, ColrSession* session,
                                                 DeviceLinkList& links)
{
    if (!first || !output || !session) {
        QalAssert(true, "GetRGBProfileDeviceLinks: bad tinctor items", __FILE__, __LINE__);
        return kTinctorParamErr;
    }
    if (first->GetSettingsCount() == 0) return kTinctorParamErr;
    // i and j are the 1-based positions of the source and output settings stored in each link;
    // e.g. the second source against the third output makes link (2, 3).
    unsigned long i = 0;
    for (auto from = first->FirstSetting(); from != first->EndSetting(); ++from) {
        ++i;
        unsigned long j = 0;
        for (auto to = output->FirstSetting(); to != output->EndSetting(); ++to) {
            ++j;
            if (isCancelled()) return kTinctorUserCancelErr;
            // Three server calls a pair: a server with many options can't hold the worker for long.
            if (mLinkPairs == kMaxLinkPairs) return kTinctorInvalidItemsListErr;
            ++mLinkPairs;
            const char* source = (*from)->GetName();
            const char* target = (*to)->GetName();
            std::string name;
            // A pair with a missing name still counts toward the cap.
            if (!source || !target) continue;
            if (!session->GetDeviceLinkNameByKeywords(source, target, name, nullptr)) {
                const LyricaStatus status = session->LastQueryStatus();
                // No such profile or link is an answer; anything else is a failed query.
                if (status != 0 && status != kLyricaErrNoValue) return kTinctorInvalidItemsListErr;
                continue;
            }
            CFRef<CFStringRef> text(
                CFStringCreateWithCString(kCFAllocatorDefault, name.c_str(), kCFStringEncodingMacRoman));
            auto* link = new (std::nothrow) DeviceLinkItem(type, i, j, text.get());
            // InitializeDeviceLinks turns this into no error, so memory running out ends only the
            // current pass.
            if (!link) return kTinctorMemoryErr;
            links.add(link);
        }
    }
    return kTinctorNoErr;
}
