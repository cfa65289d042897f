/*
 * Supports the model's fuzz targets. Raw bytes go into one per-process scratch PPD file, and every
 * call shares its URL. A model round-trips through a flattened Settings store by Flatten,
 * Unflatten and Rebuild. Exercise walks errors, pages with their roll-downs, groups and shortcuts,
 * and hands each control to ExerciseControl. ExerciseControl reads a control's flags and
 * PostScript, writes its current or default value back, and asks for its constraint and requires
 * lists, with caps of kAsked per control.
 */
#include "FuzzModel.h"

#include "PPDErrors/PPDXErrors.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDObjects/PPDXProperties.h"
#include "PPDObjects/PPDXProperty.h"
#include "PPDObjects/PPDXShortcuts.h"
#include "PPDQuery/PPDXQuery.h"
#include "Settings.h"

#include <CoreServices/MacMemory.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace fuzzmodel {

namespace {

// The scratch file is made exclusively under a name of its own and written through its own
// descriptor only, so that nothing planted in the temporary folder (a link, a file of that name)
// is followed or written.
class Scratch
{
public:
    Scratch()
    {
        const char* folder = std::getenv("TMPDIR");
        // mkstemps replaces the six X characters in place and keeps the last 4 characters, the
        // .ppd suffix, creating the file exclusively under a unique name.
        std::string path = std::string(folder && *folder ? folder : "/tmp") + "/pde-fuzz-XXXXXX.ppd";
        mFile = mkstemps(path.data(), 4);
        if (mFile < 0) {
            std::fprintf(stderr, "fuzz: can't make a scratch PPD file %s: %s\n", path.c_str(),
                         std::strerror(errno));
            // Aborts rather than hand out a URL to a file that was never made.
            std::abort();
        }
        mPath = path;
        // The URL may be null; Write returns it as it is, and the destructor releases it only when
        // set.
        mURL = CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                       reinterpret_cast<const UInt8*>(mPath.c_str()),
                                                       CFIndex(mPath.size()), false);
    }
    ~Scratch()
    {
        close(mFile);
        unlink(mPath.c_str());
        if (mURL) CFRelease(mURL);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    CFURLRef Write(const uint8_t* data, size_t size)
    {
        // Truncated first so the bytes of a longer earlier input don't linger after this one; if
        // truncation fails, the old contents stay.
        if (ftruncate(mFile, 0) != 0) return mURL;
        for (size_t at = 0; at < size;) {
            // Writing at the running offset continues after a short write; an error or a zero-byte
            // write stops the loop and leaves the file short.
            const ssize_t n = pwrite(mFile, data + at, size - at, off_t(at));
            if (n <= 0) break;
            at += size_t(n);
        }
        return mURL;
    }

private:
    std::string mPath;
    int mFile;
    CFURLRef mURL;
};

// The look-ups of a control by option keyword and by value search its options: each is asked for
// this many options (or values) at most, so that the walk's time stays linear in the model and a
// time-out means slow model code.
constexpr SInt32 kAsked = 64;

// Both calls of the size protocol.
template <class Produce> void Send(Produce produce)
{
    // The first call, with a null buffer, answers the size. Zero or a negative size skips the
    // second call, which fills a buffer of exactly that size.
    const SInt32 size = produce(nullptr);
    if (size <= 0) return;
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    produce(buffer.data());
}

void ExerciseControl(QalPPD& model, PPDXControl* control, CNTL_TYPE kind)
{
    // Results are discarded; each call is there to run the code behind it on this control.
    GetControlFlagCount(control);
    // The empty body only walks the flags to their end.
    for (const char* flag = GetFirstControlFlag(control); flag; flag = GetNextControlFlag(control)) {
    }
    IsMacVantelControl(control);
    UserName(control);
    IsOrphan(control);
    Send([&](unsigned char* buffer) { return GetPostScript(control, buffer); });
    if (CFStringRef value = control->GetCurrentControlValueString()) {
        // Writing the current value back runs the setter with a value the control gave;
        // special-option controls skip it, as they skip the reset below.
        if (kind != kSpecialOptionControl) control->SetCurrentControlWithCFString(value);
        CFRelease(value);
    }
    // Constraint lists are asked for values 0 to values-1: a popup's item count plus one, else 2,
    // capped at kAsked. Example: a popup of 5 items asks for 0 to 5.
    SInt32 values = 2;
    if (auto* popup = dynamic_cast<PPDXPopupControl*>(control)) {
        values = PopupItemCount(popup) + 1;
        PopupItemInfo info;
        SInt32 asked = 0;
        for (bool more = FirstItem(popup, &info); more; more = NextItem(popup, &info)) {
            // Past the cap, continue keeps the iteration moving to its end without the look-ups;
            // items without a keyword are skipped the same way.
            if (!info.keyword || asked == kAsked) continue;
            ++asked;
            GetKeywordLocalName(popup, info.keyword);
            IsKeywordSelected(popup, info.keyword);
            Send([&](unsigned char* buffer) { return GetKeywordPSData(popup, info.keyword, buffer); });
        }
        // Selects the default value again after the item calls.
        SetPopupValue(popup, GetPopupDefaultValue(popup));
    }
    for (SInt32 value = 0; value < values && value < kAsked; ++value) {
        SharedConstraintRec* records = nullptr;
        model.GetConstraintList(control, value, &records);
        // Each fetched list is handed to the matching release call in the same step.
        QalPPD::ReleaseConstraintList(records);
    }
    SharedConstraintRec* records = nullptr;
    model.GetRequiresList(control, &records);
    QalPPD::ReleaseRequiresList(records);
    if (kind != kSpecialOptionControl) ResetControlToDefault(control);
    // PostScript is asked for again after the reset, so both the set and the default state produce
    // output.
    Send([&](unsigned char* buffer) { return GetPostScript(control, buffer); });
}

} // namespace

CFURLRef ScratchPPD(const uint8_t* data, size_t size)
{
    // Made on first use and destroyed at process exit, which closes and unlinks the file; every
    // call overwrites the same file and returns the same URL.
    static Scratch scratch;
    return scratch.Write(data, size);
}

std::vector<uint8_t> Flatten(QalPPD& model)
{
    Settings settings;
    Handle flattened = nullptr;
    // A failure of the save or of flattening gives an empty vector.
    if (!model.Save(settings) || settings.GetSettingsHandle(&flattened) != noErr || !flattened) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(*flattened);
    // The bytes are copied out before the handle is disposed of.
    std::vector<uint8_t> out(bytes, bytes + GetHandleSize(flattened));
    DisposeHandle(flattened);
    return out;
}

std::unique_ptr<Settings> Unflatten(const uint8_t* data, size_t size)
{
    Handle flattened = NewHandle(Size(size));
    if (!flattened) return nullptr;
    // The copy is skipped for size 0, where data may be null.
    if (size) memcpy(*flattened, data, size);
    auto settings = std::make_unique<Settings>(flattened);
    // The store unflattens the handle into its own collection, so the handle is no longer needed
    // once the store is built.
    DisposeHandle(flattened);
    return settings->Valid() ? std::move(settings) : nullptr;
}

std::unique_ptr<QalPPD> Rebuild(const uint8_t* data, size_t size, CFURLRef url, CFArrayRef acceptedNames)
{
    std::unique_ptr<Settings> settings = Unflatten(data, size);
    if (!settings) return nullptr;
    // The model is built from the store, then Restore runs on that same store.
    auto model = std::make_unique<QalPPD>(*settings, url, acceptedNames);
    model->Restore(*settings);
    return model;
}

void Exercise(QalPPD& model)
{
    ScopedDisplayOptions all(kDisplayAll);
    model.IsValidPPD();
    PPDXErrors* errors = model.GetErrors();
    ErrorCount(errors);
    for (PPDXErrorObj* error = FirstError(errors); error; error = NextError(errors)) {
        GetErrorKeyword(error);
        GetErrorDescription(error);
    }
    PPDXProperties* pages = model.GetProperties();
    for (PPDXProperty* page = FirstProperty(pages); page; page = NextProperty(pages)) {
        UserName(page);
        PPDXGroups* rollDowns = GetScrollPaneRollDowns(GetPropertyScrollDown(page));
        for (PPDXGroup* group = FirstGroup(rollDowns); group; group = NextGroup(rollDowns))
            GetControlCount(GetRollDownControlList(dynamic_cast<PPDXRollDown*>(group)));
    }
    PPDXGroups* groups = model.GetGroups();
    for (PPDXGroup* group = FirstGroup(groups); group; group = NextGroup(groups)) {
        UserName(group);
        GetParent(group);
    }
    PPDXControls* controls = model.GetControls();
    GetControlCount(controls);
    GetJobnoteCount(controls);
    // Constraint look-ups may search the container, so the walk goes over a copy of its order.
    std::vector<std::pair<PPDXControl*, CNTL_TYPE>> walk;
    CNTL_TYPE kind;
    // GetNext reports each control's kind through the reference, and the copy keeps it beside the
    // control.
    for (PPDXControl* control = GetFirst(controls, kind); control; control = GetNext(controls, kind))
        walk.emplace_back(control, kind);
    for (auto [control, controlKind] : walk) ExerciseControl(model, control, controlKind);
    PPDXShortcuts* shortcuts = model.GetShortcuts();
    GetShortcutCount(shortcuts);
    GetPageSizeShortcut(shortcuts);
    for (PPDXPopupControl* popup = FirstShortcut(shortcuts); popup; popup = NextShortcut(shortcuts)) Keyword(popup);
}

} // namespace fuzzmodel
