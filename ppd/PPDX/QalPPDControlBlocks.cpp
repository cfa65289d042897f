// The control blocks of the extended dialect: the "*%QalFlags" line and what follows it (a
// "*%QalGroup" line, an "*OpenUI" block, a range or job-note line, a skipped "*OpenUIQal" block),
// the standalone job note, the placing of new controls, and the server-backed popups.
#include "PPDX/QalPPD.h"

#include "Constraints/KeywordTo_PPDControl.h"
#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDX/QalPPDParsing.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

using namespace qalparse;

namespace {

// A job note whose group is not a roll-down goes to the group of this name, when the model has
// one.
constexpr char kJobNotesGroup[] = "JxQvNotes";
constexpr char kMinLength[] = "MinLength";
// This is the flag bit that a "MinLength" word with its length appended sets in a job note. It is
// above the limits of levels 0, 1 and 2 (9, 12 and 15), so at those levels such a word fails the
// level check.
constexpr int kMinLengthIndex = 22;

// Views: every line of a block is asked, and most keywords differ from these in length.
bool IsOpenUI(std::string_view token)
{
    return token == "*OpenUI" || token == "*QvOpenUI" || token == "*BeginUI";
}

bool IsCloseUI(std::string_view token)
{
    return token == "*CloseUI" || token == "*QvCloseUI" || token == "*CloseUIQal" || token == "*EndUI";
}

// A malloc'ed copy of the bytes a PostScript reader answered, null for none.
unsigned char* CopyCode(const char* bytes, SInt32 length)
{
    // A zero or negative length and a failed malloc both answer null, and callers then keep a
    // length of 0 with it.
    if (length <= 0) return nullptr;
    auto* code = static_cast<unsigned char*>(malloc(size_t(length)));
    if (code) memcpy(code, bytes, size_t(length));
    return code;
}

// How many job-note flag words the extension level allows.
int AllowedJobNoteFlags()
{
    // For example, at level 1 a flag word at index 12 or above stops ParseJobNote with
    // kPPDErrJobNoteFlagLevel.
    switch (QalPPD::GetExtensions()) {
    case 0:
        return 9;
    case 1:
        return 12;
    case 2:
        return 15;
    default:
        return kJobNoteFlagCount;
    }
}

// The minimum length written after "MinLength": one or two digits; -1, -2 or -3 for what is
// not one of those forms.
SInt32 MinLengthOf(const char* rest)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // For example, "7" gives 7, "42" gives 42, "" or "x5" gives -1, "123" gives -2 and "4x" gives
    // -3.
    if (!digit(rest[0])) return -1;
    if (!rest[1]) return rest[0] - '0';
    if (rest[2]) return -2;
    return digit(rest[1]) ? (rest[0] - '0') * 10 + (rest[1] - '0') : -3;
}

int JobNoteFlagIndex(const char* word)
{
    // A word's position in JobNoteFlagNames is its bit index.
    for (int i = 0; i < kJobNoteFlagCount; ++i)
        if (Equal(word, JobNoteFlagNames[i])) return i;
    return -1;
}

// One option of a Boolean block as read.
struct BooleanOption
{
    ~BooleanOption() { free(code); }
    // A later line for the same option replaces the earlier one and frees the earlier code.
    void Set(const char* optionText, const char* bytes, SInt32 count)
    {
        text.reset(optionText ? new CString(optionText) : nullptr);
        free(code);
        code = CopyCode(bytes, count);
        length = code ? count : 0;
    }
    // Hands the code to a control.
    unsigned char* TakeCode()
    {
        // Once the control has taken the code, this keeps the destructor from freeing it.
        unsigned char* taken = code;
        code = nullptr;
        return taken;
    }

    std::unique_ptr<CString> text;
    unsigned char* code = nullptr;
    SInt32 length = 0;
};

} // namespace

// Reads a flags line (the control keyword, then its flag words) and dispatches on the first token
// of the next line. A keyword that some control already has is a duplicate. A file that ends here
// answers null and builds nothing.
PPDXErrorObj* QalPPD::ParseControl(PPDStream& line)
{
    char keyword[kTokenSize];
    if (!NextToken(line, keyword, kKeywordDelimiters, true)) return NewError(kPPDErrBadFlagsLine, nullptr, false);
    CNTL_TYPE kind;
    if (mControls->Find(keyword, kind, true)) return NewError(kPPDErrDuplicate, nullptr, false);
    FlagWords flags;
    ForEachWord(line, [&](const char* word) {
        flags.Add(new CString(word));
        return true;
    });

    char text[kTokenSize];
    if (!ReadLine(text)) return nullptr;
    PPDStream next(text, long(strlen(text)));
    char first[kTokenSize];
    if (!NextToken(next, first, kKeywordDelimiters, true)) return nullptr;
    if (Equal(first, "*%QalGroup")) return ParseGroup(next, keyword, flags);
    if (IsOpenUI(first)) return ParseOpenUI(next, keyword, flags, nullptr);
    if (Equal(first, "*OpenUIQal")) return ParseOpenUIQal(keyword);
    return NewError(kPPDErrBadFlagsLine, keyword, false);
}

PPDXGroup* QalPPD::GroupForControl(const char* name)
{
    PPDXGroup* group = mGroups->Find(name, true);
    if (group) return group;
    // A group name declared earlier that has no group yet gets its group now, with that record's
    // display text and visibility. A name found in neither place answers null, and the control
    // goes on without a group.
    GroupName* pending = FindGroupName(name);
    if (!pending) return nullptr;
    group = new PPDXGroup(name, pending->display, pending->visible);
    mGroups->Add(group);
    return group;
}

PPDXErrorObj* QalPPD::ParseGroup(PPDStream& line, const char* keyword, FlagWords& flags)
{
    char groupKeyword[kTokenSize];
    if (!NextToken(line, groupKeyword, kKeywordDelimiters, true))
        return NewError(kPPDErrBadGroupLine, nullptr, false);
    // The group line must name the same keyword as the flags line. Any other keyword answers null,
    // and no further line is read here.
    if (!Equal(groupKeyword, keyword)) return nullptr;
    char name[kTokenSize];
    if (!NextToken(line, name, kNameDelimiters, true)) return nullptr;
    PPDXGroup* group = GroupForControl(name);

    char text[kTokenSize];
    if (!ReadLine(text)) return nullptr;
    PPDStream next(text, long(strlen(text)));
    char first[kTokenSize];
    if (!NextToken(next, first, kKeywordDelimiters, true)) return nullptr;
    // A job note gets the group only when it is a roll-down; otherwise the note gets null.
    if (Equal(first, "*%QalJobNote")) return ParseJobNote(next, keyword, &flags, dynamic_cast<PPDXRollDown*>(group));
    if (Equal(first, "*%QalRange") || Equal(first, "*%QalUnitRange")) return ParseRange(next, keyword, flags, group);
    if (IsOpenUI(first)) return ParseOpenUI(next, keyword, flags, group);
    if (Equal(first, "*OpenUIQal")) return ParseOpenUIQal(keyword);
    return NewError(kPPDErrBadGroupLine, groupKeyword, false);
}

PPDXErrorObj* QalPPD::ParseOpenUI(PPDStream& line, const char* keyword, FlagWords& flags, PPDXGroup* group)
{
    char uiKeyword[kTokenSize];
    // The tokens are the UI keyword, its optional display text, and then the type, which alone
    // picks the control class.
    if (!NextToken(line, uiKeyword, kNameDelimiters, true)) return NewError(kPPDErrNoOpenUIKeyword, keyword, false);
    char text[kTokenSize];
    NextToken(line, text, kTextDelimiters, true);
    char type[kTokenSize];
    if (!NextToken(line, type, kValueDelimiters, true)) return NewError(kPPDErrBadUIType, keyword, false);
    if (Equal(type, "Boolean")) return ParseBooleanControl(keyword, text, flags, group);
    if (Equal(type, "PickOne")) return ParsePopupControl(keyword, text, flags, group, false);
    if (Equal(type, "PickMany")) return ParsePopupControl(keyword, text, flags, group, true);
    return NewError(kPPDErrBadUIType, keyword, false);
}

// These buffers are reused for each option line of one block.
struct QalPPD::OptionLine
{
    char option[kTokenSize];
    char text[kTokenSize]; // "" without one
    char code[kPostScriptSize];
    SInt32 length;
};

template <class F> bool QalPPD::ReadBlock(F&& onToken)
{
    char lineText[kTokenSize];
    while (ReadLine(lineText)) {
        PPDStream line(lineText, long(strlen(lineText)));
        char token[kTokenSize];
        // A callback may read on from the line it is given, and this loop then takes the next
        // token from wherever the stream stands.
        while (NextToken(line, token, kTextDelimiters, true)) {
            const std::string_view name(token);
            if (IsCloseUI(name)) return true;
            if (name != "*OrderDependency") onToken(line, static_cast<const char*>(token));
        }
    }
    return false;
}

bool QalPPD::ReadOptionLine(PPDStream& line, const char* token, OptionLine& option)
{
    PPDStream optionLine(token, long(strlen(token)));
    // The first call takes the control keyword off the token, and the second overwrites it with
    // the option keyword.
    NextToken(optionLine, option.option, kKeywordDelimiters, true);
    if (!NextToken(optionLine, option.option, kNameDelimiters, true)) return false;
    if (!NextToken(optionLine, option.text, kTextDelimiters, true)) option.text[0] = '\0';
    // The code is read for any option, so that its lines are not taken as the block's.
    option.length = GetPostscriptString(line, option.code, kPostScriptSize);
    return true;
}

PPDXErrorObj* QalPPD::ParsePopupControl(const char* keyword, const char* text, FlagWords& flags, PPDXGroup* group,
                                        bool pickMany)
{
    OwnedList<_PopupItem> items;
    std::unique_ptr<CString> defaultKeyword;
    int defaults = 0;
    long defaultLine = 0;
    const size_t keywordLength = strlen(keyword);
    OptionLine option;
    // Two forms count as defaults: "*Default" followed by this control's keyword, and any token
    // that begins with "*Default". An option line is any token that begins with the control
    // keyword.
    const bool closed = ReadBlock([&](PPDStream& line, const char* token) {
        if (Equal(token, "*Default")) {
            char named[kTokenSize], value[kTokenSize];
            if (!NextToken(line, named, kNameDelimiters, true) || !Equal(named, keyword)) return;
            ++defaults;
            defaultLine = LineRead();
            if (NextToken(line, value, kWordDelimiters, true)) defaultKeyword.reset(new CString(value));
        } else if (BeginsWith(token, "*Default")) {
            char value[kTokenSize];
            ++defaults;
            defaultLine = LineRead();
            if (NextToken(line, value, kNameDelimiters, true)) defaultKeyword.reset(new CString(value));
        } else if (strncmp(token, keyword, keywordLength) == 0 && ReadOptionLine(line, token, option)) {
            auto* item = new _PopupItem;
            item->mKeyword = new CString(option.option);
            item->mDisplayName = option.text[0] ? CreateDisplayText(option.text) : nullptr;
            item->mCode = CopyCode(option.code, option.length);
            item->mCodeLength = item->mCode ? option.length : 0;
            items.Add(item);
        }
    });
    // An unclosed block or a second default is reported with true as the last argument. A missing
    // default is only recorded, and the popup is still built.
    if (!closed || defaults > 1) return NewError(kPPDErrBadPopupBlock, keyword, true);
    if (!defaultKeyword) RecordError(NewError(kPPDErrNoDefault, keyword, false));
    if (!group && !ParseOrphans()) return NewError(kPPDErrNoGroup, keyword, false);
    // A default that names none of the options would leave the popup on none of them.
    if (defaultKeyword && !items.List().Empty() && !PPDXPopupControl::FindFirstItem(items.List(), *defaultKeyword)) {
        RecordWarning(kPPDWarnDefaultNotAnOption, keyword, defaultLine);
        // For example, with options A and B and default C, a warning is recorded at the default's
        // line and A becomes the default.
        defaultKeyword.reset(new CString(*static_cast<_PopupItem*>(items.List().Front())->mKeyword));
    }

    OwnedCFString display(text[0] ? CreateDisplayText(text) : nullptr);
    // With nothrow, a failed allocation answers null, and the default, flags and items stay owned
    // here. After success each is released or marked handed over, because the popup now holds
    // them.
    auto* popup = new (std::nothrow)
        PPDXPopupControl(keyword, display, flags.List(), true, pickMany, items.List(), defaultKeyword.get());
    if (!popup) return NewError(kPPDErrCantCreate, keyword, false);
    defaultKeyword.release();
    flags.HandedOver();
    items.HandedOver();
    SetupControl(group, popup, true);
    mKeywordIndex->insert(keyword, popup);
    return nullptr;
}

PPDXErrorObj* QalPPD::ParseBooleanControl(const char* keyword, const char* text, FlagWords& flags,
                                          PPDXGroup* group)
{
    BooleanOption trueOption, falseOption;
    bool defaultSet = false, defaultTrue = false, badOption = false;
    const size_t keywordLength = strlen(keyword);
    OptionLine option;
    const bool closed = ReadBlock([&](PPDStream& line, const char* token) {
        // Only a default of exactly "True" starts the control true; any other value, or none,
        // starts it false. Default lines are not checked against this keyword.
        if (BeginsWith(token, "*Default")) {
            char value[kTokenSize];
            if (NextToken(line, value, kNameDelimiters, true)) {
                defaultSet = true;
                if (Equal(value, "True")) defaultTrue = true;
            }
        } else if (strncmp(token, keyword, keywordLength) == 0 && ReadOptionLine(line, token, option)) {
            const char* optionText = option.text[0] ? option.text : nullptr;
            if (Equal(option.option, "True"))
                trueOption.Set(optionText, option.code, option.length);
            else if (Equal(option.option, "False"))
                falseOption.Set(optionText, option.code, option.length);
            else
                badOption = true;
        }
    });
    // A block that the file ends inside builds no control.
    if (!closed) return nullptr;
    if (badOption) return NewError(kPPDErrBadBooleanOption, keyword, false);
    if (!defaultSet) RecordError(NewError(kPPDErrNoDefault, keyword, false));
    if (!group && !ParseOrphans()) return NewError(kPPDErrNoGroup, keyword, false);

    OwnedCFString display(text[0] ? CreateDisplayText(text) : nullptr);
    auto* control = new (std::nothrow)
        PPDXBooleanControl(keyword, display, flags.List(), true, trueOption.text.get(), trueOption.code,
                           trueOption.length, falseOption.text.get(), falseOption.code, falseOption.length, defaultTrue);
    // On failure the BooleanOption destructors free both codes. On success, TakeCode and release
    // leave the codes with the control.
    if (!control) return NewError(kPPDErrCantCreate, keyword, true);
    trueOption.text.release();
    falseOption.text.release();
    trueOption.TakeCode();
    falseOption.TakeCode();
    flags.HandedOver();
    SetupControl(group, control, true);
    mKeywordIndex->insert(keyword, control);
    return nullptr;
}

// Reads the keyword (which must match the flags line), the text, an opening parenthesis and then
// four numbers.
PPDXErrorObj* QalPPD::ParseRange(PPDStream& line, const char* keyword, FlagWords& flags, PPDXGroup* group)
{
    char rangeKeyword[kTokenSize];
    if (!NextToken(line, rangeKeyword, kNameDelimiters, true) || !Equal(rangeKeyword, keyword))
        return NewError(kPPDErrBadRange, rangeKeyword, false);
    char text[kTokenSize];
    if (!NextToken(line, text, kTextDelimiters, false)) return nullptr;
    line.SkipWhiteSpace();
    char c;
    if (!line.GetChar(c) || c != '(') return NewError(kPPDErrBadRange, rangeKeyword, false);
    SInt32 numbers[4]; // minimum, maximum, increment, default
    NumberRead read[4];
    for (int i = 0; i < 4; ++i) {
        char token[kTokenSize];
        if (!NextToken(line, token, kValueDelimiters, true)) return NewError(kPPDErrBadRange, rangeKeyword, false);
        read[i] = ReadNumber(token, numbers[i]);
    }
    const long rangeLine = LineRead();
    // Read also for a range left out, so that the lines of its code are not taken for the PPD's.
    char code[kPostScriptSize];
    const SInt32 length = GetPostscriptString(line, code, kPostScriptSize);
    // Whether one of the first count numbers read so.
    auto any = [&read](int count, NumberRead what) {
        return std::find(read, read + count, what) != read + count;
    };
    // Read as 0, a number that is none would make a silent 0-to-0 range. A default past 32 bits
    // lies outside the limits: it starts at the nearer one, as any does.
    const short unusable = any(4, NumberRead::kNotANumber)     ? kPPDErrRangeNotANumber
                           : any(3, NumberRead::kBeyond32Bits) ? kPPDErrRangeBeyond32Bits
                           : numbers[0] > numbers[1]           ? kPPDErrRangeLimitsReversed
                                                               : 0;
    if (unusable) {
        PPDXErrorObj* error = NewError(unusable, keyword, false);
        // The error points at the range line, not at the line reached after its code.
        error->SetLine(rangeLine);
        return error;
    }
    if (length == 0) RecordError(NewError(kPPDErrNoRangePostScript, keyword, false));
    if (!group && !ParseOrphans()) return NewError(kPPDErrNoGroup, keyword, false);

    OwnedCFString display(CreateDisplayText(text));
    unsigned char* copy = CopyCode(code, length);
    auto* range = new (std::nothrow) PPDXRangeControl(keyword, display, flags.List(), copy, copy ? length : 0,
                                                      numbers[0], numbers[1], numbers[2], numbers[3], true);
    if (!range) {
        free(copy);
        return NewError(kPPDErrCantCreate, keyword, false);
    }
    flags.HandedOver();
    // When the control's DefaultValue differs from the number read, or that number was past 32
    // bits, a warning is recorded and the control is kept.
    if (read[3] == NumberRead::kBeyond32Bits || range->DefaultValue() != numbers[3])
        RecordWarning(kPPDWarnDefaultOutsideRange, keyword, rangeLine);
    SetupControl(group, range, true);
    mKeywordIndex->insert(keyword, range);
    return nullptr;
}

// A null keyword marks a standalone note line. Otherwise the note's keyword must match the flags
// line, and the flags go to the note.
PPDXErrorObj* QalPPD::ParseJobNote(PPDStream& line, const char* keyword, FlagWords* flags, PPDXGroup* group)
{
    const bool standalone = keyword == nullptr;
    char noteKeyword[kTokenSize];
    if (!NextToken(line, noteKeyword, kNameDelimiters, true)) return NewError(kPPDErrBadJobNote, nullptr, false);
    if (!standalone && !Equal(noteKeyword, keyword)) return NewError(kPPDErrBadJobNote, noteKeyword, false);
    char text[kTokenSize];
    if (!NextToken(line, text, kTextDelimiters, false)) return nullptr;
    char maximum[kTokenSize];
    if (!NextToken(line, maximum, kWordDelimiters, true)) return nullptr;
    // Read as 0, a length that is no number would take the note's limit away without a word; one
    // past 32 bits is held at the nearer end.
    SInt32 maxLength = 0;
    const bool lengthRead = ReadNumber(maximum, maxLength) != NumberRead::kNotANumber;
    const long noteLine = LineRead();

    SInt32 minLength = 0;
    JobNoteFlag bits = 0;
    bool beyondLevel = false;
    // Unknown words are skipped, and a known word at or past the level's limit stops the scan. For
    // example, "MinLength8" in a note after a flags line sets bit 22 and a minimum length of 8.
    ForEachWord(line, [&](const char* word) {
        int index = JobNoteFlagIndex(word);
        // "MinLength" with its length appended, in a job note of a flags line only.
        const bool withLength = index < 0 && !standalone && BeginsWith(word, kMinLength);
        if (withLength) index = kMinLengthIndex;
        if (index < 0) return true;
        if (index >= AllowedJobNoteFlags()) {
            beyondLevel = true;
            return false;
        }
        bits |= JobNoteFlag(1) << index;
        if (index == kMinLengthIndex) minLength = withLength ? MinLengthOf(word + strlen(kMinLength)) : 0;
        return true;
    });
    if (beyondLevel) return NewError(kPPDErrJobNoteFlagLevel, noteKeyword, false);

    // The one following line may give the default text or the PostScript template.
    std::unique_ptr<CString> defaultText;
    unsigned char* code = nullptr;
    SInt32 codeLength = 0;
    char nextText[kTokenSize];
    if (ReadLine(nextText)) {
        PPDStream next(nextText, long(strlen(nextText)));
        char first[kTokenSize];
        bool used = false;
        if (NextToken(next, first, kKeywordDelimiters, true)) {
            if (Equal(first, "*%Default")) {
                char value[kTokenSize];
                if (NextToken(next, value, kWordDelimiters, true) && value[0]) defaultText.reset(new CString(value));
                used = true;
            } else if (strlen(first) >= 2 && Equal(first + 2, noteKeyword + 1)) {
                char bytes[kPostScriptSize];
                codeLength = GetPostscriptString(next, bytes, kPostScriptSize);
                code = CopyCode(bytes, codeLength);
                if (!code) codeLength = 0;
                used = true;
            }
        }
        // A standalone note leaves any other line to the line loop.
        if (standalone && !used) mStream->PushBackLine(nextText);
    }

    // Told after its following line was read, so that line is not taken for one of the PPD's.
    if (!lengthRead) {
        free(code);
        PPDXErrorObj* error = NewError(kPPDErrJobNoteLengthNotANumber, noteKeyword, false);
        error->SetLine(noteLine);
        return error;
    }
    // SetupControl places the note only if this group is a roll-down. With reportOrphan false, no
    // error is recorded either way.
    if (!group) group = mGroups->Find(kJobNotesGroup, true);
    OwnedCFString display(CreateDisplayText(text));
    FlagWords none;
    auto* note = new (std::nothrow)
        PPDXJobNote(noteKeyword, display, flags ? flags->List() : none.List(), code, codeLength, defaultText.get(),
                    mLanguageEncoding, true, maxLength, bits, minLength);
    if (!note) {
        free(code);
        return NewError(kPPDErrCantCreate, noteKeyword, false);
    }
    defaultText.release();
    if (flags) flags->HandedOver();
    SetupControl(group, note, false);
    mKeywordIndex->insert(noteKeyword, note);
    return nullptr;
}

PPDXErrorObj* QalPPD::ParseOpenUIQal(const char* keyword)
{
    // The skipped block is recorded, then lines are dropped up to "*CloseUIQal". If the file ends
    // first, the answer is an error with true as its last argument.
    RecordError(NewError(kPPDErrSkippedBlock, keyword, false));
    char text[kTokenSize];
    while (ReadLine(text)) {
        PPDStream line(text, long(strlen(text)));
        char first[kTokenSize];
        if (NextToken(line, first, kKeywordDelimiters, true) && Equal(first, "*CloseUIQal")) return nullptr;
    }
    return NewError(kPPDErrUnclosedSkippedBlock, keyword, true);
}

void QalPPD::SetupControl(PPDXGroup* group, PPDXControl* control, bool reportOrphan)
{
    // Inside the installable-options section, a control with no group goes to that section's
    // roll-down.
    if (!group && mInInstallable && mInstallableRollDown) group = mInstallableRollDown;
    auto* rollDown = dynamic_cast<PPDXRollDown*>(group);
    if (rollDown) {
        control->SetParent(rollDown);
        rollDown->Controls()->Add(control);
    } else if (reportOrphan && (group || ParseOrphans())) {
        RecordError(NewError(kPPDErrNotInRollDown, control->Keyword(), false));
    }
    // Every control reaches the model's list, whether or not it was placed in a roll-down.
    mControls->Add(control);
}

PPDXPopupControl* QalPPD::PPDCreatePopupMenu(const char* groupKeyword, const char* controlKeyword,
                                             const char* displayText, PointerList& items, CString* defaultKeyword)
{
    if (!groupKeyword || !displayText || !mConverter || !mControls) return nullptr;
    // A group keyword with no group gives a null group. The popup gets no flags, is not pick-many
    // and is not entered in the keyword index.
    PPDXGroup* group = mGroups->Find(groupKeyword, true);
    // The server layer's text, in the system encoding as for a rebuilt popup: the PPD's own
    // encoding would turn a server's non-ASCII name into a translation error.
    OwnedCFString display(CFStringCreateWithCString(kCFAllocatorDefault, displayText, CFStringGetSystemEncoding()));
    PointerList none;
    auto* popup =
        new (std::nothrow) PPDXPopupControl(controlKeyword, display, none, true, false, items, defaultKeyword);
    if (!popup) return nullptr;
    SetupControl(group, popup, true);
    return popup;
}

bool QalPPD::PPDReconcilePopupMenu(const char* controlKeyword, const char* displayText, PointerList& items,
                                   CString* defaultKeyword)
{
    if (!mControls) return false;
    CNTL_TYPE kind;
    auto* popup = dynamic_cast<PPDXPopupControl*>(mControls->Find(controlKeyword, kind, true));
    // A keyword with no control, or whose control is not a popup, answers false without calling
    // Rebuild.
    return popup && popup->Rebuild(displayText, items, defaultKeyword);
}
