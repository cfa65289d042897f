// The saved form of a whole model: the header and model items, the containers' counts and
// element ids, rebuilding the containers from a store, relinking the page tree by name, and
// restoring the control values into an existing model. The elements' own items are written and
// read by their classes.
//
// A store is outside input when it comes back (it travels in print settings and presets): every
// count is capped by the items the store holds, an element (page, group, control, popup item,
// shortcut) is built only from items of its own that are there, every number is read at its
// exact size, and a store without its model mark (1000, 1001) builds nothing. So what a restore
// builds stays within a small multiple of the store's size.
#include "PPDErrors/PPDXErrors.h"
#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDObjects/PPDXProperties.h"
#include "PPDObjects/PPDXProperty.h"
#include "PPDObjects/PPDXSettingsItems.h"
#include "PPDObjects/PPDXShortcuts.h"
#include "PPDX/QalPPD.h"

#include <CoreServices/Collections.h>

#include <algorithm>
#include <memory>

using namespace PPDXItem;

namespace {

// Header items (tag 1000) and model items (tag 2000).
constexpr UInt32 kHeaderTag = 1000;
constexpr SInt32 kModelMark = 1001; // 4 bytes, 1024; also the store's byte-order probe
constexpr SInt32 kModelMarkValue = 1024;
constexpr SInt32 kFileSpec = 1002;
constexpr SInt32 kFormatVersion = 1003;
constexpr SInt32 kFileVersion = 1004;
constexpr SInt32 kPCFileName = 1005;
constexpr SInt32 kLanguageVersion = 1006;
constexpr SInt32 kLanguageEncoding = 1007;
constexpr SInt32 kModelName = 1008;
constexpr UInt32 kModelTag = 2000;
constexpr SInt32 kQvFileVersion = 2001;
constexpr SInt32 kQvVersion = 2002;

// Element ids. Pages, groups and controls write the same element tags, so their ids must never
// meet: the first 999 pages and groups keep 3001 + i and 4001 + i, later ones move to ranges of
// their own far above every control id. A container with more elements than its range holds
// can't be saved.
constexpr SInt32 kLowElements = 999;
constexpr SInt32 kMaxElements = 0x10000000;
constexpr SInt32 kHighPageIds = 0x30000000;
constexpr SInt32 kHighGroupIds = 0x40000000;

SInt32 PageId(SInt32 i) { return i < kLowElements ? 3001 + i : kHighPageIds + i; }
SInt32 GroupId(SInt32 i) { return i < kLowElements ? 4001 + i : kHighGroupIds + i; }
SInt32 ControlId(SInt32 i) { return 5001 + i; }

// The saved number of elements, capped by the items the store holds: every saved element has
// at least one item of its own. Missing or odd-sized: none.
SInt32 SavedCount(Settings& settings, UInt32 tag, SInt32 id)
{
    SInt32 count = 0;
    if (!ReadNumber(settings, tag, id, count) || count < 0) return 0;
    return std::min({count, settings.Count(), kMaxElements});
}

// Writes the number of elements a container saves; a container too large for its id range
// can't be saved.
OSStatus AddCount(Settings& settings, UInt32 tag, SInt32 id, SInt32 count)
{
    return count > kMaxElements ? kModelTooLargeErr : AddNumber(settings, tag, id, count);
}

// The first of the markers present under id, or 0 when none is (or a read fails otherwise).
UInt32 KindMarker(Settings& settings, SInt32 id, std::initializer_list<UInt32> markers)
{
    for (UInt32 marker : markers) {
        SInt32 size = 0;
        const OSStatus status = ItemSize(settings, marker, id, size);
        if (status == noErr) return marker;
        if (status != collectionItemNotFoundErr) return 0;
    }
    return 0;
}

} // namespace

// ---- Containers -------------------------------------------------------------------------------

PPDXProperties::PPDXProperties(Settings& settings)
{
    const SInt32 count = SavedCount(settings, kPagesTag, kPagesCount);
    // Every saved page has its visible flag; an id without one builds no page.
    for (SInt32 i = 0; i < count; ++i) {
        SInt32 size = 0;
        if (ItemSize(settings, kVisible, PageId(i), size) == noErr)
            Add(new PPDXProperty(settings, PageId(i)));
    }
}

OSStatus PPDXProperties::Save(Settings& settings)
{
    OSStatus status = AddCount(settings, kPagesTag, kPagesCount, Count());
    SInt32 i = 0;
    for (PPDXProperty* page = First(); status == noErr && page; page = Next()) status = page->Save(settings, PageId(i++));
    return status;
}

PPDXGroups::PPDXGroups(Settings& settings)
{
    const SInt32 count = SavedCount(settings, kGroupsTag, kGroupsCount);
    for (SInt32 i = 0; i < count; ++i) {
        const SInt32 id = GroupId(i);
        switch (KindMarker(settings, id, {kGroupMarker, kRollDownMarker, kScrollPaneMarker})) {
        case kGroupMarker:
            Add(new PPDXGroup(settings, id));
            break;
        case kRollDownMarker:
            Add(new PPDXRollDown(settings, id));
            break;
        case kScrollPaneMarker:
            Add(new PPDXScrollPane(settings, id));
            break;
        default:
            break;
        }
    }
}

OSStatus PPDXGroups::Save(Settings& settings)
{
    OSStatus status = AddCount(settings, kGroupsTag, kGroupsCount, SInt32(mList.Size()));
    SInt32 i = 0;
    for (PPDXGroup* group = First(); status == noErr && group; group = Next())
        status = group->Save(settings, GroupId(i++));
    return status;
}

PPDXControls::PPDXControls(Settings& settings)
{
    const SInt32 count = SavedCount(settings, kControlsTag, kControlsCount);
    std::unique_ptr<CString> encoding(ReadText(settings, kHeaderTag, kLanguageEncoding));
    for (SInt32 i = 0; i < count; ++i) {
        const SInt32 id = ControlId(i);
        switch (KindMarker(settings, id,
                           {kBooleanMarker, kJobNoteMarker, kPopupMarker, kRangeMarker, kSpecialOptionMarker})) {
        case kBooleanMarker:
            Add(new PPDXBooleanControl(settings, id));
            break;
        case kJobNoteMarker:
            Add(new PPDXJobNote(settings, id, encoding.get()));
            break;
        case kPopupMarker:
            Add(new PPDXPopupControl(settings, id));
            break;
        case kRangeMarker:
            Add(new PPDXRangeControl(settings, id));
            break;
        case kSpecialOptionMarker:
            Add(new PPDXSpecialOption(settings, id));
            break;
        default:
            break;
        }
    }
}

OSStatus PPDXControls::Save(Settings& settings)
{
    OSStatus status = AddCount(settings, kControlsTag, kControlsCount, SInt32(mAll.Size()));
    SInt32 i = 0;
    CNTL_TYPE kind;
    for (PPDXControl* control = First(kind); status == noErr && control; control = Next(kind))
        status = control->Save(settings, ControlId(i++));
    return status;
}

OSStatus PPDXControls::Restore(Settings& settings)
{
    SInt32 i = 0;
    CNTL_TYPE kind;
    for (PPDXControl* control = First(kind); control; control = Next(kind))
        if (OSStatus status = control->Restore(settings, ControlId(i++)); status != noErr) return status;
    return noErr;
}

PPDXShortcuts::PPDXShortcuts(Settings& settings, PPDXControls* controls)
{
    if (!controls) return;
    const SInt32 count = SavedCount(settings, kShortcutsTag, kShortcutsCount);
    // Only popups with a keyword were written, so the keywords may end before the count does.
    for (SInt32 j = 0; j < count; ++j) {
        std::unique_ptr<CString> keyword(ReadText(settings, kShortcutsTag, kFirstShortcut + j));
        if (!keyword) break;
        CNTL_TYPE kind;
        mList.PushBack(controls->Find(*keyword, kind, true));
    }
}

OSStatus PPDXShortcuts::Save(Settings& settings)
{
    OSStatus status = AddCount(settings, kShortcutsTag, kShortcutsCount, Count());
    SInt32 j = 0;
    for (PPDXPopupControl* popup = First(); status == noErr && popup; popup = Next())
        if (popup->Keyword()) status = AddText(settings, kShortcutsTag, kFirstShortcut + j++, popup->Keyword());
    return status;
}

// ---- Model root -------------------------------------------------------------------------------

bool PPDX::Save(Settings& settings)
{
    if (AddNumber(settings, kHeaderTag, kModelMark, kModelMarkValue) != noErr) return false;
    if (mFile) {
        FSSpecRecord record;
        FSSpecToRecord(mFile->getFileInfo(), &record);
        if (AddBytes(settings, kHeaderTag, kFileSpec, &record, sizeof record) != noErr) return false;
    }
    const std::pair<SInt32, const char*> texts[] = {
        {kFormatVersion, FormatVersion()},     {kFileVersion, FileVersion()},
        {kPCFileName, PCFileName()},           {kLanguageVersion, LanguageVersion()},
        {kLanguageEncoding, LanguageEncoding()}, {kModelName, ModelName()},
    };
    for (const auto& [id, text] : texts)
        if (text && AddText(settings, kHeaderTag, id, text) != noErr) return false;
    return true;
}

bool PPDX::BuildFromSettings(Settings& settings, CFURLRef url)
{
    SInt32 mark;
    if (!ReadNumber(settings, kHeaderTag, kModelMark, mark)) return false;
    mErrors = new PPDXErrors;
    SInt32 size = 0;
    FSSpecRecord record;
    if (url && ItemSize(settings, kHeaderTag, kFileSpec, size) == noErr && size == SInt32(sizeof record) &&
        settings.Get(kHeaderTag, kFileSpec, &record, size, true) == noErr)
        mFile = new PPDFile(url);
    mPCFileName = ReadText(settings, kHeaderTag, kPCFileName);
    if (mAcceptedNames) {
        mPrinterNameValid = mFile && ValidateAgainstPCFilename(mAcceptedNames, mFile);
        mAcceptedNames = nullptr;
    }
    if (mPrinterNameValid) {
        mFormatVersion = ReadText(settings, kHeaderTag, kFormatVersion);
        mFileVersion = ReadText(settings, kHeaderTag, kFileVersion);
        mLanguageVersion = ReadText(settings, kHeaderTag, kLanguageVersion);
        mLanguageEncoding = ReadText(settings, kHeaderTag, kLanguageEncoding);
        mModelName = ReadText(settings, kHeaderTag, kModelName);
        RemakeConverter();
    }
    return true;
}

QalPPD::QalPPD(Settings& settings, CFURLRef url, CFArrayRef acceptedNames)
    : PPDX(), mParseOptions(0), mProperties(nullptr), mGroups(nullptr), mControls(nullptr), mShortcuts(nullptr),
      mInInstallable(false), mInstallableRollDown(nullptr), mQvFileVersion(nullptr), mQvVersion(nullptr),
      mKeywordIndex(nullptr), mConstraints(nullptr), mRequires(nullptr), mConstraintStrings(nullptr)
{
    mAcceptedNames = acceptedNames;
    if (PPDX::BuildFromSettings(settings, url) && IsValidPrinterName()) BuildFromSettings(settings);
}

bool QalPPD::Save(Settings& settings)
{
    mSaveError = SaveAll(settings);
    return mSaveError == noErr;
}

OSStatus QalPPD::SaveAll(Settings& settings)
{
    const auto failed = [&] { return settings.LastError() != noErr ? settings.LastError() : OSStatus(paramErr); };
    if (!PPDX::Save(settings)) return failed();
    if (QvFileVersion() && AddText(settings, kModelTag, kQvFileVersion, QvFileVersion()) != noErr) return failed();
    if (QvVersion() && AddText(settings, kModelTag, kQvVersion, QvVersion()) != noErr) return failed();
    ScopedDisplayOptions all(kDisplayAll);
    OSStatus status = mProperties ? mProperties->Save(settings) : noErr;
    if (status == noErr && mGroups) status = mGroups->Save(settings);
    if (status == noErr && mControls) status = mControls->Save(settings);
    if (status == noErr && mShortcuts) status = mShortcuts->Save(settings);
    return status;
}

void QalPPD::BuildFromSettings(Settings& settings)
{
    mQvFileVersion = ReadText(settings, kModelTag, kQvFileVersion);
    mQvVersion = ReadText(settings, kModelTag, kQvVersion);
    ScopedDisplayOptions all(kDisplayAll);
    mProperties = new PPDXProperties(settings);
    mGroups = new PPDXGroups(settings);
    mControls = new PPDXControls(settings);
    mShortcuts = new PPDXShortcuts(settings, mControls);
    ResolveHeirarchy();
    mHeaderValid = true;
}

void QalPPD::ResolveHeirarchy()
{
    if (!mProperties || !mGroups || !mControls) return;
    ScopedDisplayOptions all(kDisplayAll);
    // No page has a parent.
    for (PPDXProperty* page = mProperties->First(); page; page = mProperties->Next())
        delete page->TakeSavedParentKeyword();
    for (PPDXGroup* group = mGroups->First(); group; group = mGroups->Next()) {
        std::unique_ptr<CString> parent(group->TakeSavedParentKeyword());
        if (!parent) continue;
        if (auto* pane = dynamic_cast<PPDXScrollPane*>(group)) {
            if (PPDXProperty* page = mProperties->Find(*parent, true)) {
                pane->SetParent(page);
                page->SetScrollDown(pane);
            }
        } else if (auto* rollDown = dynamic_cast<PPDXRollDown*>(group)) {
            if (auto* pane = dynamic_cast<PPDXScrollPane*>(mGroups->Find(*parent, true))) {
                rollDown->SetParent(pane);
                pane->RollDowns()->Add(rollDown);
            }
        }
    }
    CNTL_TYPE kind;
    for (PPDXControl* control = mControls->First(kind); control; control = mControls->Next(kind)) {
        std::unique_ptr<CString> parent(control->TakeSavedParentKeyword());
        if (!parent) continue;
        if (auto* rollDown = dynamic_cast<PPDXRollDown*>(mGroups->Find(*parent, true)); rollDown && rollDown->Controls()) {
            control->SetParent(rollDown);
            rollDown->Controls()->Add(control);
        }
    }
}

bool QalPPD::Restore(Settings& settings)
{
    ScopedDisplayOptions all(kDisplayAll);
    return !mControls || mControls->Restore(settings) == noErr;
}
