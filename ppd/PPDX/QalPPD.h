// QalPPD: the PPD model of the extended dialect: it parses the printer's PPD into property pages,
// groups, scroll panes, roll-downs, controls, shortcuts, constraint rules and a keyword index,
// owns every element it built, and holds the options that decide which elements the containers
// count and iterate.
#pragma once

#include "PPDX/PPDX.h"
#include "PPDObjects/PPDXControl.h"

#include <string_view>
#include <unordered_map>

class ConstraintForest;
class CStringSoup;
class KeywordTo_PPDControl;
class PPDXControls;
class PPDXGroup;
class PPDXGroups;
class PPDXRollDown;
class PPDXJobNote;
class PPDXPopupControl;
class PPDXProperties;
class PPDXShortcuts;
template <class T> class OwnedList;

// What the parser builds besides visible elements with a parent: bit value 1 orphans, 2 hidden
// elements. The frame passes 3.
typedef SInt32 _PARSE_OPTIONS_;
enum : _PARSE_OPTIONS_
{
    kParseOrphans = 1,
    kParseHidden = 2,
    kParseAll = kParseOrphans | kParseHidden,
};

// Which job-note flag words a PPD may use: 0 the first 9, 1 the first 12, 2 the first 15, any
// other value all of them.
typedef SInt32 _EXTENSIONS_SUPPORT_;

// One answer of a constraint query: the control of the other keyword (or null) and the 1-based
// position of its item named by the rule, 0xFFFF when the rule names none or the control is no
// popup.
struct SharedConstraintRec
{
    PPDXControl* control;
    UInt16 item;
};
constexpr UInt16 kNoConstraintItem = 0xFFFF;

class QalPPD : public PPDX
{
public:
    // Parses the file at the URL (or specification) when the printer name is accepted.
    QalPPD(CFURLRef url, const _PARSE_OPTIONS_& options, CFArrayRef acceptedNames);
    QalPPD(const FSSpec& spec, const _PARSE_OPTIONS_& options, CFArrayRef acceptedNames);
    // A model without a file: empty containers, nothing parsed.
    explicit QalPPD(const _PARSE_OPTIONS_& options);
    // Rebuilt from a saved model, its file the one at the URL. With accepted names the printer
    // name is checked against that file (the array is borrowed). A store that holds no saved
    // model, or a refused printer name, builds nothing, and the model is not valid.
    QalPPD(Settings& settings, CFURLRef url, CFArrayRef acceptedNames);
    ~QalPPD() override;

    void Parse() override;
    // The installable-options group lines and the version keywords, then the standard header.
    PPDXErrorObj* ParsePSKeywords(PPDStream& line, const char* keyword) override;

    // A popup that the server layer adds after parsing, placed in the group of that name when it
    // is a roll-down; it takes over the items and the default keyword. The display text is in the
    // system encoding. Null (the caller keeps them) without a group keyword, a display text or a
    // converter.
    virtual PPDXPopupControl* PPDCreatePopupMenu(const char* groupKeyword, const char* controlKeyword,
                                                 const char* displayText, PointerList& items,
                                                 CString* defaultKeyword);
    // Refills the popup of that keyword from the server (PPDXPopupControl::Rebuild); false when
    // there is no such popup.
    virtual bool PPDReconcilePopupMenu(const char* controlKeyword, const char* displayText, PointerList& items,
                                       CString* defaultKeyword);

    PPDXProperties* GetProperties() const { return mProperties; }
    PPDXGroups* GetGroups() const { return mGroups; }
    PPDXControls* GetControls() const { return mControls; }
    PPDXShortcuts* GetShortcuts() const { return mShortcuts; }
    // "*%QvFileVersion" and "*%QvVersion", null when absent.
    const char* QvFileVersion() const { return mQvFileVersion ? static_cast<const char*>(*mQvFileVersion) : nullptr; }
    const char* QvVersion() const { return mQvVersion ? static_cast<const char*>(*mQvVersion) : nullptr; }
    bool GetFileSpec(FSSpec& spec) const;
    // The same file (volume, directory, name) and equal "*PCFileName" values, both present.
    bool operator==(const QalPPD& other) const;

    // Writes the whole model into the store; false when an item can't be written.
    bool Save(Settings& settings);
    // What stopped the last Save: the store's status, or PPDXItem::kModelTooLargeErr for a model
    // its saved form can't hold; noErr after a Save that wrote everything.
    OSStatus LastSaveError() const { return mSaveError; }
    // Applies the saved control values to this model, whose controls are in the saved order.
    bool Restore(Settings& settings);
    // Relinks the rebuilt elements to their parents by the saved parent keywords.
    void ResolveHeirarchy();

    // The rules that apply when the control has the value (a popup's 1-based item, a boolean's
    // 0 or 1): the value's own, then those of every option of its keyword. Answers their number
    // and, when records is given, a new array of them (null for none), freed with
    // ReleaseConstraintList.
    SInt32 GetConstraintList(void* control, SInt32 value, SharedConstraintRec** records);
    SInt32 GetRequiresList(void* control, SharedConstraintRec** records);
    static void ReleaseConstraintList(SharedConstraintRec*& records);
    static void ReleaseRequiresList(SharedConstraintRec*& records) { ReleaseConstraintList(records); }
    // The rule stores, their string table (this model's own) and the keyword index; null for a
    // model that was not built by parsing.
    ConstraintForest* GetConstraints() const { return mConstraints; }
    ConstraintForest* GetRequires() const { return mRequires; }
    CStringSoup* GetConstraintStrings() const { return mConstraintStrings; }
    KeywordTo_PPDControl* GetKeywordIndex() const { return mKeywordIndex; }

    // The process-wide display options (of this loaded panel) that the containers read.
    static _DISPLAY_OPTIONS_ Options() { return sDisplayOptions; }
    static void Options(_DISPLAY_OPTIONS_ options) { sDisplayOptions = options; }
    static void IncludeOrphans() { sDisplayOptions |= kDisplayOrphans; }
    static void ExcludeOrphans() { sDisplayOptions &= ~kDisplayOrphans; }
    static void IncludeHidden() { sDisplayOptions |= kDisplayHidden; }
    static void ExcludeHidden() { sDisplayOptions &= ~kDisplayHidden; }
    static _EXTENSIONS_SUPPORT_ GetExtensions() { return sExtensionsSupport; }
    static void SetExtensions(_EXTENSIONS_SUPPORT_ level) { sExtensionsSupport = level; }
    bool ParseOrphans() const { return (mParseOptions & kParseOrphans) != 0; }
    bool ParseHidden() const { return (mParseOptions & kParseHidden) != 0; }

    static _DISPLAY_OPTIONS_ sDisplayOptions;
    static _EXTENSIONS_SUPPORT_ sExtensionsSupport;

private:
    struct GroupName;
    typedef OwnedList<CString> FlagWords;
    enum class ConstraintKind { kConstraint, kRequires };

    void Build();
    void BuildFromSettings(Settings& settings);
    void DeleteElements();

    // Line handlers of the page tree (each answers an error record or null).
    PPDXErrorObj* ParsePropertyPage(PPDStream& line);
    PPDXErrorObj* ParseGroupName(PPDStream& line);
    PPDXErrorObj* ParseParent(PPDStream& line);
    PPDXErrorObj* ParseShortcut(PPDStream& line);
    PPDXErrorObj* ParseSpecialOption(PPDStream& line);
    PPDXErrorObj* ParseConstraint(PPDStream& line, ConstraintKind kind);
    void ResolveShortcuts();
    void CollectOrphanGroups();
    GroupName* FindGroupName(const char* name) const;

    // Control blocks.
    PPDXErrorObj* ParseControl(PPDStream& line);
    PPDXErrorObj* ParseGroup(PPDStream& line, const char* keyword, FlagWords& flags);
    PPDXErrorObj* ParseOpenUI(PPDStream& line, const char* keyword, FlagWords& flags, PPDXGroup* group);
    PPDXErrorObj* ParsePopupControl(const char* keyword, const char* text, FlagWords& flags, PPDXGroup* group,
                                    bool pickMany);
    PPDXErrorObj* ParseBooleanControl(const char* keyword, const char* text, FlagWords& flags, PPDXGroup* group);
    PPDXErrorObj* ParseRange(PPDStream& line, const char* keyword, FlagWords& flags, PPDXGroup* group);
    // A "*%QalJobNote" line: in a group after a flags line (keyword given), or standalone.
    PPDXErrorObj* ParseJobNote(PPDStream& line, const char* keyword, FlagWords* flags, PPDXGroup* group);
    PPDXErrorObj* ParseOpenUIQal(const char* keyword);
    // Reads the lines of an OpenUI block up to its closing keyword, calling onToken(line, token)
    // for every ":" token other than that keyword and "*OrderDependency"; false when the file
    // ends first.
    template <class F> bool ReadBlock(F&& onToken);
    // The option line whose first token is given: its option keyword and text, and the
    // PostScript string from the rest of the line; false without an option keyword.
    struct OptionLine;
    bool ReadOptionLine(PPDStream& line, const char* token, OptionLine& option);
    // Places a new control in the group (a roll-down) or only in the model's controls.
    void SetupControl(PPDXGroup* group, PPDXControl* control, bool reportOrphan);
    // The group that a control block names, made from a pending group name when needed.
    PPDXGroup* GroupForControl(const char* name);

    OSStatus SaveAll(Settings& settings);

    SInt32 CommonGetForestList(void* control, SInt32 value, SharedConstraintRec** records, ConstraintForest* store);

    _PARSE_OPTIONS_ mParseOptions;
    PPDXProperties* mProperties;
    PPDXGroups* mGroups;
    PPDXControls* mControls;
    PPDXShortcuts* mShortcuts;
    bool mInInstallable;
    PPDXRollDown* mInstallableRollDown;
    CString* mQvFileVersion;
    CString* mQvVersion;
    PointerList mShortcutKeywords; // CString*, during Parse only
    PointerList mGroupNames;       // GroupName*, during Parse only
    // The first pending record of each group name, keyed by a view of the record's own name.
    std::unordered_map<std::string_view, GroupName*> mGroupNameIndex;
    KeywordTo_PPDControl* mKeywordIndex;
    ConstraintForest* mConstraints;
    ConstraintForest* mRequires;
    CStringSoup* mConstraintStrings;
    OSStatus mSaveError = noErr;
};

// Sets the display options for its lifetime and puts the previous value back.
class ScopedDisplayOptions
{
public:
    explicit ScopedDisplayOptions(_DISPLAY_OPTIONS_ options) : mSaved(QalPPD::Options()) { QalPPD::Options(options); }
    ~ScopedDisplayOptions() { QalPPD::Options(mSaved); }
    ScopedDisplayOptions(const ScopedDisplayOptions&) = delete;
    ScopedDisplayOptions& operator=(const ScopedDisplayOptions&) = delete;

private:
    _DISPLAY_OPTIONS_ mSaved;
};
