/*
 * Parses the Qal dialect of a PPD into property pages, groups, controls, shortcuts and constraint
 * forests. It builds all the containers first and parses only when a file exists and passed the
 * name check. Parse checks the "*PPD-Adobe" "4.3" header, then sends each line by its keyword to a
 * handler, and any error the handler answers goes to RecordError; unknown keywords fall to
 * ParsePSKeywords and on to the base class. Group names wait in a pending list until a parent line
 * places them. After the last line, shortcuts are matched to controls, unplaced names become plain
 * groups, and the keyword index is closed.
 */
#include "PPDX/QalPPD.h"

#include "Constraints/CStringSoup.h"
#include "Constraints/ConstraintForest.h"
#include "Constraints/KeywordTo_PPDControl.h"
#include "PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDObjects/PPDXProperties.h"
#include "PPDObjects/PPDXProperty.h"
#include "PPDObjects/PPDXShortcuts.h"
#include "PPDX/QalPPDParsing.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

using namespace qalparse;

// Static, so shared by every model in the process.
_DISPLAY_OPTIONS_ QalPPD::sDisplayOptions = 0;
_EXTENSIONS_SUPPORT_ QalPPD::sExtensionsSupport = -1;

namespace {

constexpr char kInstallableOptions[] = "InstallableOptions";

} // namespace

// Example: "42" gives 42 and kNumber; "3000000000" gives 2147483647 and kBeyond32Bits; "12a" or ""
// give kNotANumber. number is set, clamped, in every case, and strtoll accepts leading blanks and
// a sign.
qalparse::NumberRead qalparse::ReadNumber(const char* text, SInt32& number)
{
    char* end = nullptr;
    const long long value = strtoll(text, &end, 10);
    number = SInt32(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
    // strtoll leaves end at the start when it read no digit.
    if (end == text || *end != '\0') return NumberRead::kNotANumber;
    return value == number ? NumberRead::kNumber : NumberRead::kBeyond32Bits;
}

QalPPD::QalPPD(CFURLRef url, const _PARSE_OPTIONS_& options, CFArrayRef acceptedNames)
    : PPDX(url, acceptedNames), mParseOptions(options), mProperties(nullptr), mGroups(nullptr), mControls(nullptr),
      mShortcuts(nullptr), mInInstallable(false), mInstallableRollDown(nullptr), mQvFileVersion(nullptr),
      mQvVersion(nullptr), mKeywordIndex(nullptr), mConstraints(nullptr), mRequires(nullptr),
      mConstraintStrings(nullptr)
{
    // A model whose file failed the name check gets no containers and is never parsed. Its header
    // stays invalid, so IsValidPPD answers false.
    if (IsValidPrinterName()) Build();
}

QalPPD::QalPPD(const FSSpec& spec, const _PARSE_OPTIONS_& options, CFArrayRef acceptedNames)
    : PPDX(spec, acceptedNames), mParseOptions(options), mProperties(nullptr), mGroups(nullptr), mControls(nullptr),
      mShortcuts(nullptr), mInInstallable(false), mInstallableRollDown(nullptr), mQvFileVersion(nullptr),
      mQvVersion(nullptr), mKeywordIndex(nullptr), mConstraints(nullptr), mRequires(nullptr),
      mConstraintStrings(nullptr)
{
    if (IsValidPrinterName()) Build();
}

QalPPD::QalPPD(const _PARSE_OPTIONS_& options)
    : PPDX(), mParseOptions(options), mProperties(nullptr), mGroups(nullptr), mControls(nullptr),
      mShortcuts(nullptr), mInInstallable(false), mInstallableRollDown(nullptr), mQvFileVersion(nullptr),
      mQvVersion(nullptr), mKeywordIndex(nullptr), mConstraints(nullptr), mRequires(nullptr),
      mConstraintStrings(nullptr)
{
    // There is no file here, so Build makes the empty containers and returns before parsing.
    Build();
}

void QalPPD::Build()
{
    mProperties = new PPDXProperties;
    mGroups = new PPDXGroups;
    mControls = new PPDXControls;
    PointerList none;
    // The shortcut set starts empty; ResolveShortcuts replaces it after the parse.
    mShortcuts = new PPDXShortcuts(none);
    // The string table is this model's own: another model's construction or teardown never
    // touches it.
    mConstraintStrings = new CStringSoup;
    mKeywordIndex = new KeywordTo_PPDControl;
    mConstraints = new ConstraintForest;
    mRequires = new ConstraintForest;
    if (!mFile) return;
    Parse();
    // These run after Parse has cleared the stream, so they are not given a line number. They are
    // recorded even when the header was bad and no line was parsed.
    if (mProperties->Empty()) RecordError(NewError(kPPDErrNoPropertyPage, nullptr, false));
    if (mGroups->Empty()) RecordError(NewError(kPPDErrNoGroups, nullptr, false));
    if (mControls->Empty()) RecordError(NewError(kPPDErrNoControls, nullptr, false));
}

QalPPD::~QalPPD()
{
    delete mConstraints;
    delete mConstraintStrings;
    delete mKeywordIndex;
    delete mRequires;
    // mInstallableRollDown needs no delete of its own, because it was added to mGroups and is
    // deleted with it.
    DeleteElements();
    delete mQvFileVersion;
    delete mQvVersion;
    delete mShortcuts;
    // Parse normally empties both pending lists; any entries left over are freed here.
    for (PointerListItr it = mShortcutKeywords.Begin(); it != mShortcutKeywords.End(); ++it)
        delete static_cast<CString*>(*it);
    for (PointerListItr it = mGroupNames.Begin(); it != mGroupNames.End(); ++it)
        delete static_cast<GroupName*>(*it);
}

void QalPPD::DeleteElements()
{
    ScopedDisplayOptions all(kDisplayAll);
    if (mProperties) {
        for (PPDXProperty* page = mProperties->First(); page; page = mProperties->Next())
            delete page;
        delete mProperties;
    }
    if (mGroups) {
        for (PPDXGroup* group = mGroups->First(); group; group = mGroups->Next())
            delete group;
        delete mGroups;
    }
    if (mControls) {
        CNTL_TYPE kind;
        for (PPDXControl* control = mControls->First(kind); control; control = mControls->Next(kind))
            delete control;
        delete mControls;
    }
}

bool QalPPD::GetFileSpec(FSSpec& spec) const
{
    if (!mFile) return false;
    mFile->getFileInfo(&spec);
    return true;
}

bool QalPPD::operator==(const QalPPD& other) const
{
    FSSpec mine, theirs;
    if (!GetFileSpec(mine) || !other.GetFileSpec(theirs)) return false;
    // The name's length byte is among the bytes compared, so names of different lengths never
    // match.
    if (mine.vRefNum != theirs.vRefNum || mine.parID != theirs.parID ||
        memcmp(mine.name, theirs.name, size_t(mine.name[0]) + 1) != 0)
        return false;
    // Models lacking a file or a "*PCFileName" never compare equal, not even to themselves.
    return PCFileName() && other.PCFileName() && Equal(PCFileName(), other.PCFileName());
}

void QalPPD::Parse()
{
    if (!mProperties || !mGroups || !mControls) {
        RecordError(NewError(kPPDErrCantCreate, nullptr, true));
        return;
    }
    if (!mFile) {
        // EndInsertion is called on every way out of Parse past the container check.
        mKeywordIndex->EndInsertion();
        return;
    }
    PPDFileStream stream(mFile, true);
    if (stream.Bad()) {
        RecordError(NewError(kPPDErrCantReadFile, nullptr, true));
        mKeywordIndex->EndInsertion();
        return;
    }
    // mStream points at this local stream only until the loop ends and is cleared before the
    // stream goes out of scope. It is set before the header test because GetQuotedString may read
    // on into later lines.
    mStream = &stream;

    PPDXErrorObj* headerError = nullptr;
    char token[kTokenSize];
    char version[kQuotedSize];
    // An empty file, or one that starts with a blank line, does not begin with the header either.
    if (NextToken(stream, token, kKeywordDelimiters, true) && Equal(token, "*PPD-Adobe") &&
        GetQuotedString(stream, version, kQuotedSize) != 0 && Equal(version, "4.3")) {
        mHeaderValid = true;
    } else {
        headerError = NewError(kPPDErrBadHeader, nullptr, true);
        // The line is set to 1 by hand because the record reaches RecordError only after mStream
        // is cleared. While it is pending the loop below does not run, so a bad header means no
        // line is parsed.
        headerError->SetLine(1);
    }

    char text[kTokenSize];
    while (!headerError && !StopParsing() && ReadLine(text)) {
        PPDStream line(text, long(strlen(text)));
        char keywordText[kTokenSize];
        // Lines whose keyword token is empty are skipped.
        if (!NextToken(line, keywordText, kKeywordDelimiters, true)) continue;
        // Compared as views: most keywords differ in length from every one asked for.
        const std::string_view keyword(keywordText);
        PPDXErrorObj* error;
        if (keyword == "*UIConstraints" || keyword == "*%QalUIConstraints")
            error = ParseConstraint(line, ConstraintKind::kConstraint);
        else if (keyword == "*%QalPropPage")
            error = ParsePropertyPage(line);
        else if (keyword == "*%QalGroupName")
            error = ParseGroupName(line);
        else if (keyword == "*%QalParent")
            error = ParseParent(line);
        else if (keyword == "*%QalFlags")
            error = ParseControl(line);
        else if (keyword == "*%QvShortcut")
            error = ParseShortcut(line);
        else if (keyword == "*%QalSpecialOption")
            error = ParseSpecialOption(line);
        else if (keyword == "*%QalJobNote")
            error = ParseJobNote(line, nullptr, nullptr, nullptr);
        else if (keyword == "*%QalUIRequires")
            error = ParseConstraint(line, ConstraintKind::kRequires);
        else
            error = ParsePSKeywords(line, keywordText);
        // Any record a handler answers may end the loop through the stop flag.
        RecordError(error);
    }

    // What is found from here on concerns the file as a whole, not a line.
    mStream = nullptr;
    // Shortcuts are resolved only now because a shortcut line may come before the control it
    // names. Orphan groups wait until every parent line has been seen.
    ResolveShortcuts();
    CollectOrphanGroups();
    if (headerError) RecordError(headerError);
    mKeywordIndex->EndInsertion();
}

PPDXErrorObj* QalPPD::ParsePSKeywords(PPDStream& line, const char* keywordText)
{
    if (!keywordText) return nullptr;
    const std::string_view keyword(keywordText);
    if (keyword == "*OpenGroup") {
        char group[kTokenSize];
        // Only the group named InstallableOptions is tracked; every other *OpenGroup is ignored.
        if (!NextToken(line, group, kNameDelimiters, true) || !Equal(group, kInstallableOptions)) return nullptr;
        mInInstallable = true;
        // The roll-down is made once per model, by the first such group, and belongs to mGroups
        // from then on; reopening the group only sets the flag.
        if (!mInstallableRollDown) {
            char text[kTokenSize];
            OwnedCFString display(NextToken(line, text, kNameDelimiters, true) ? CreateDisplayText(text) : nullptr);
            mInstallableRollDown = new PPDXRollDown(kInstallableOptions, display, true);
            mGroups->Add(mInstallableRollDown);
        }
        return nullptr;
    }
    if (keyword == "*CloseGroup") {
        char group[kTokenSize];
        // Closing a differently named group leaves the flag as it is.
        if (NextToken(line, group, kNameDelimiters, true) && Equal(group, kInstallableOptions)) mInInstallable = false;
        return nullptr;
    }
    if (keyword == "*%QvFileVersion") {
        ReplaceWithRest(line, mQvFileVersion);
        return nullptr;
    }
    if (keyword == "*%QvVersion") {
        ReplaceWithRest(line, mQvVersion);
        return nullptr;
    }
    return PPDX::ParsePSKeywords(line, keywordText);
}

PPDXErrorObj* QalPPD::ParsePropertyPage(PPDStream& line)
{
    char name[kTokenSize];
    // A line without a name is an error; one without display text is dropped without an error.
    if (!NextToken(line, name, kNameDelimiters, true)) return NewError(kPPDErrNoPageName, nullptr, false);
    if (mProperties->Find(name, true)) return NewError(kPPDErrDuplicate, nullptr, false);
    char text[kTokenSize];
    if (!NextToken(line, text, kTextDelimiters, false)) return nullptr;
    bool visible = false, showInPrintProp = true, showInApp = true;
    // In the words after the text, True makes the page visible, Prop keeps it out of the
    // application and App keeps it out of print properties; other words are ignored.
    ForEachWord(line, [&](const char* word) {
        if (Equal(word, "True"))
            visible = true;
        else if (Equal(word, "Prop"))
            showInApp = false;
        else if (Equal(word, "App"))
            showInPrintProp = false;
        return true;
    });
    // A hidden page is kept only when ParseHidden allows it.
    if (!visible && !ParseHidden()) return nullptr;
    OwnedCFString display(CreateDisplayText(text));
    mProperties->Add(new PPDXProperty(name, display, visible, showInPrintProp, showInApp));
    return nullptr;
}

PPDXErrorObj* QalPPD::ParseGroupName(PPDStream& line)
{
    char name[kTokenSize];
    if (!NextToken(line, name, kNameDelimiters, true)) return NewError(kPPDErrNoGroupName, name, false);
    if (mGroups->Find(name, true)) return NewError(kPPDErrDuplicate, name, false);
    char text[kTokenSize];
    if (!NextToken(line, text, kTextDelimiters, false)) return nullptr;
    bool visible = false;
    ForEachWord(line, [&](const char* word) {
        if (Equal(word, "True")) visible = true;
        return true;
    });
    if (!visible && !ParseHidden()) return nullptr;
    // A group name equal to a page name is dropped.
    if (mProperties->Find(name, true)) return nullptr;
    // The pending entry is owned by mGroupNames, and the index keys view the entry's own name, so
    // both must be cleared together, as CollectOrphanGroups does.
    auto* pending = new GroupName(name, CreateDisplayText(text), visible);
    mGroupNames.PushBack(pending);
    const char* own = pending->name;
    // try_emplace keeps the first entry for a name.
    mGroupNameIndex.try_emplace(std::string_view(own ? own : ""), pending);
    return nullptr;
}

QalPPD::GroupName* QalPPD::FindGroupName(const char* name) const
{
    const auto found = mGroupNameIndex.find(std::string_view(name ? name : ""));
    return found == mGroupNameIndex.end() ? nullptr : found->second;
}

PPDXErrorObj* QalPPD::ParseParent(PPDStream& line)
{
    char child[kTokenSize];
    // Both the child and the parent name are required; when only the parent is missing, the error
    // carries the child.
    if (!NextToken(line, child, kNameDelimiters, true)) return NewError(kPPDErrIncompleteParent, nullptr, false);
    char parent[kTokenSize];
    if (!NextToken(line, parent, kNameDelimiters, true)) return NewError(kPPDErrIncompleteParent, child, false);
    enum { kNone, kScrollPane, kRollDown } kind = kNone;
    bool visible = false;
    ForEachWord(line, [&](const char* word) {
        if (Equal(word, "True"))
            visible = true;
        else if (Equal(word, "Scrollpane"))
            kind = kScrollPane;
        else if (Equal(word, "Rolldown"))
            kind = kRollDown;
        return true;
    });
    // A line with neither Scrollpane nor Rolldown, or a hidden one without ParseHidden, is
    // ignored. So is a child never declared by an earlier group-name line.
    if (kind == kNone || (!visible && !ParseHidden())) return nullptr;
    GroupName* name = FindGroupName(child);
    if (!name) return nullptr;
    if (kind == kScrollPane) {
        // A scroll pane hangs from a property page found by name.
        PPDXProperty* page = mProperties->Find(parent, true);
        if (!page) return NewError(kPPDErrBadParent, parent, false);
        auto* pane = new PPDXScrollPane(child, name->display, visible);
        pane->SetParent(page);
        page->SetScrollDown(pane);
        mGroups->Add(pane);
    } else {
        // A roll-down needs a group that is a scroll pane, so the scroll pane's own parent line
        // must come earlier in the file.
        auto* pane = dynamic_cast<PPDXScrollPane*>(mGroups->Find(parent, true));
        if (!pane) return NewError(kPPDErrBadParent, parent, false);
        auto* rollDown = new PPDXRollDown(child, name->display, visible);
        rollDown->SetParent(pane);
        pane->RollDowns()->Add(rollDown);
        // The pending name stays listed; CollectOrphanGroups later finds it in mGroups and makes
        // no second group.
        mGroups->Add(rollDown);
    }
    return nullptr;
}

PPDXErrorObj* QalPPD::ParseShortcut(PPDStream& line)
{
    char keyword[kTokenSize];
    // The keyword runs to the end of the line. Only its form is checked now; the control it names
    // is looked up after the parse.
    if (!NextToken(line, keyword, kLineEnd, true) || !keyword[0]) return nullptr;
    if (!PPDXControl::ValidKeyword(keyword)) return NewError(kPPDErrBadShortcut, keyword, false);
    mShortcutKeywords.PushBack(new CString(keyword));
    return nullptr;
}

void QalPPD::ResolveShortcuts()
{
    PointerList found;
    for (PointerListItr it = mShortcutKeywords.Begin(); it != mShortcutKeywords.End(); ++it) {
        auto* keyword = static_cast<CString*>(*it);
        CNTL_TYPE kind;
        if (PPDXControl* control = mControls->Find(*keyword, kind, true))
            found.PushBack(control);
        else
            RecordError(NewError(kPPDErrBadShortcut, *keyword, false));
        delete keyword;
    }
    // Each keyword was deleted above, so the list is only emptied.
    mShortcutKeywords.MakeEmpty();
    delete mShortcuts;
    mShortcuts = new PPDXShortcuts(found);
}

void QalPPD::CollectOrphanGroups()
{
    for (PointerListItr it = mGroupNames.Begin(); it != mGroupNames.End(); ++it) {
        auto* pending = static_cast<GroupName*>(*it);
        // Without ParseOrphans, names never placed are dropped. With it, each becomes a plain
        // group unless a group of that name already exists, such as one placed by a parent line.
        if (ParseOrphans() && !mGroups->Find(pending->name, true))
            mGroups->Add(new PPDXGroup(pending->name, pending->display, pending->visible));
        delete pending;
    }
    mGroupNames.MakeEmpty();
    // The index views names freed just above, so it is cleared with them.
    mGroupNameIndex.clear();
}

PPDXErrorObj* QalPPD::ParseSpecialOption(PPDStream& line)
{
    char name[kTokenSize], value[kTokenSize];
    // A line lacking either the name or the value is ignored without an error.
    if (!NextToken(line, name, kTextDelimiters, true) || !NextToken(line, value, kLineEnd, true)) return nullptr;
    OwnedCFString display(CreateDisplayText(name));
    FlagWords none;
    // nothrow lets an allocation failure come back as a non-fatal record instead of an exception.
    auto* option = new (std::nothrow) PPDXSpecialOption(name, display, none.List(), value, nullptr, 0, false);
    if (!option) return NewError(kPPDErrCantCreate, name, false);
    SetupControl(nullptr, option, false);
    return nullptr;
}
