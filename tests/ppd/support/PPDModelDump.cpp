/*
 * Renders a parsed QalPPD model as line-oriented text for tests to compare. It writes the header
 * fields, then pages, then groups with their roll-downs or controls, then one block per control,
 * then the control counts under each display option value, then shortcuts. Byte strings go through
 * Bytes, which escapes every byte outside printable ASCII, and CFStrings go through Name. Boolean
 * controls are toggled to dump their other state and are then set back, so their values end as
 * they started.
 */
#include "PPDModelDump.h"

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
#include "PPDObjects/PPDXShortcuts.h"
#include "PPDTestSupport.h"
#include "PPDX/QalPPD.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

namespace ppdtest {

namespace {

// Bytes with every byte outside printable ASCII as \xNN; "-" for none.
std::string Bytes(const void* bytes, SInt32 length)
{
    // A null pointer gives "-", while a zero-length buffer gives ''. Backslash and single quote
    // are escaped as well, so the quoting stays unambiguous: the bytes a, ' and 0x0A give
    // 'a\x27\x0A'.
    if (!bytes) return "-";
    std::string out = "'";
    for (SInt32 i = 0; i < length; ++i) {
        const unsigned char c = static_cast<const unsigned char*>(bytes)[i];
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '\'') {
            out += char(c);
        } else {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out + "'";
}

std::string Text(const char* text)
{
    return text ? Bytes(text, SInt32(strlen(text))) : "-";
}

// Double quotes mark a CFString, telling it apart from the single-quoted byte strings; null gives
// "-".
std::string Name(CFStringRef borrowed)
{
    if (!borrowed) return "-";
    CFRetain(borrowed);
    return "\"" + ppdtest::Text(borrowed) + "\"";
}

std::string Element(PPDXElement& element)
{
    std::ostringstream out;
    out << Text(element.Keyword()) << " " << Name(element.CFStringUserName()) << " visible=" << element.IsVisible()
        << " parent=" << (element.GetParent() ? Text(element.GetParent()->Keyword()) : "-")
        << " pending=" << Text(element.SavedParentKeyword());
    return out.str();
}

// The size protocol's bytes of whatever the producer sends.
template <class Produce> std::string Sent(Produce produce)
{
    // The producer is called twice. A null buffer asks only for the size, and a size of 0 or less
    // prints as "0". Otherwise a buffer of that size is filled, and the length returned by the
    // second call, not the first size, bounds what is printed.
    const SInt32 size = produce(nullptr);
    if (size <= 0) return "0";
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    return Bytes(buffer.data(), produce(buffer.data()));
}

void DumpControl(std::ostringstream& out, PPDXControl& control)
{
    out << "control kind=" << control.Type() << " " << Element(control) << " order=" << control.Order()
        << " code=" << Bytes(control.Code(), control.CodeLength()) << " flags=";
    for (const char* flag = control.FirstControlFlag(); flag; flag = control.NextControlFlag()) out << flag << "|";
    out << "\n";
    if (auto* boolean = dynamic_cast<PPDXBooleanControl*>(&control)) {
        const bool value = boolean->IsTrue();
        out << "  boolean value=" << value << " default=" << boolean->DefaultState()
            << " true=" << Text(boolean->TrueDisplayText()) << " false=" << Text(boolean->FalseDisplayText());
        // The PostScript of the opposite state is captured and then the original value is
        // restored. The current value and PostScript printed at the end are therefore those of the
        // state the model held on entry.
        boolean->SetValue(!value);
        out << " other=" << Sent([&](unsigned char* b) { return boolean->PostScript(b); }) << "\n";
        boolean->SetValue(value);
    } else if (auto* popup = dynamic_cast<PPDXPopupControl*>(&control)) {
        out << "  popup many=" << popup->CanSelectMultipleItems() << " default=" << Text(popup->GetDefaultKeyword())
            << " value=" << popup->GetValue() << " defaultValue=" << popup->DefaultValue() << "\n";
        // An item's keyword may be null, and then it prints as "-".
        for (_PopupItem* item = popup->FirstItem(); item; item = popup->NextItem())
            out << "  item " << Text(item->mKeyword ? static_cast<const char*>(*item->mKeyword) : nullptr) << " "
                << Name(item->mDisplayName) << " code=" << Bytes(item->mCode, item->mCodeLength)
                << " selected=" << item->mSelected << "\n";
    } else if (auto* range = dynamic_cast<PPDXRangeControl*>(&control)) {
        out << "  range value=" << range->GetValue() << " min=" << range->MinVal() << " max=" << range->MaxVal()
            << " step=" << range->Increment() << " default=" << range->DefaultValue() << "\n";
    } else if (auto* note = dynamic_cast<PPDXJobNote*>(&control)) {
        out << "  note default=" << Text(note->GetDefaultNotes()) << " max=" << note->MaxLength()
            << " min=" << note->MinLength() << " flags=" << note->Flags() << " on=" << note->GetNotesOnValue() << "\n";
        // A note with any of kJobNoteSecretFlags set stops here, so neither its text nor the
        // current and postscript line is written.
        if (note->Flags() & kJobNoteSecretFlags) return;
        out << "  text=" << Text(note->GetNotes()) << "\n";
    } else if (auto* special = dynamic_cast<PPDXSpecialOption*>(&control)) {
        out << "  special value=" << Text(*special->GetValue()) << "\n";
    }
    out << "  current=" << ppdtest::Text(control.GetCurrentControlValueString())
        << " postscript=" << Sent([&](unsigned char* b) { return control.PostScript(b); }) << "\n";
}

} // namespace

std::string DumpModel(QalPPD& model)
{
    // This ScopedDisplayOptions of kDisplayAll lives until the function returns. The counts loop
    // further down nests its own ScopedDisplayOptions inside it.
    ScopedDisplayOptions all(kDisplayAll);
    std::ostringstream out;
    out << "header format=" << Text(model.FormatVersion()) << " file=" << Text(model.FileVersion())
        << " pcfile=" << Text(model.PCFileName()) << " language=" << Text(model.LanguageVersion())
        << " encoding=" << Text(model.LanguageEncoding()) << " model=" << Text(model.ModelName())
        << " qvfile=" << Text(model.QvFileVersion()) << " qv=" << Text(model.QvVersion()) << "\n";
    // Each page line ends with the keyword of its scroll-down pane, or "-" when it has none.
    if (PPDXProperties* pages = model.GetProperties())
        for (PPDXProperty* page = pages->First(); page; page = pages->Next())
            out << "page " << Element(*page) << " prop=" << page->ShowInPrintProp() << " app=" << page->ShowInApp()
                << " pane=" << (page->GetScrollDown() ? Text(page->GetScrollDown()->Keyword()) : "-") << "\n";
    if (PPDXGroups* groups = model.GetGroups()) {
        // All groups are collected before any is dumped, so the walk over the groups ends before
        // the nested RollDowns and Controls walks begin.
        std::vector<PPDXGroup*> all;
        for (PPDXGroup* group = groups->First(); group; group = groups->Next()) all.push_back(group);
        for (PPDXGroup* group : all) {
            out << "group " << Element(*group);
            if (auto* pane = dynamic_cast<PPDXScrollPane*>(group)) {
                out << " scrollpane rolldowns=";
                for (PPDXGroup* rollDown = pane->RollDowns()->First(); rollDown; rollDown = pane->RollDowns()->Next())
                    out << Text(rollDown->Keyword()) << ",";
            } else if (auto* rollDown = dynamic_cast<PPDXRollDown*>(group)) {
                out << " rolldown controls=";
                CNTL_TYPE kind;
                for (PPDXControl* control = rollDown->Controls()->First(kind); control;
                     control = rollDown->Controls()->Next(kind))
                    out << Text(control->Keyword()) << ",";
                out << " popups=" << rollDown->Controls()->PopupCount();
            }
            out << "\n";
        }
    }
    if (PPDXControls* controls = model.GetControls()) {
        std::vector<PPDXControl*> all;
        CNTL_TYPE kind;
        // Controls are collected first, because DumpControl runs its own First/Next walks over
        // control flags and popup items.
        for (PPDXControl* control = controls->First(kind); control; control = controls->Next(kind))
            all.push_back(control);
        for (PPDXControl* control : all) DumpControl(out, *control);
        // One counts line is written for each display option value from 0 up to and including
        // kDisplayAll, each under its own ScopedDisplayOptions.
        for (_DISPLAY_OPTIONS_ options = 0; options <= kDisplayAll; ++options) {
            ScopedDisplayOptions counting(options);
            out << "counts options=" << options << " popups=" << controls->PopupCount()
                << " booleans=" << controls->BooleanCount() << " ranges=" << controls->RangeCount()
                << " notes=" << controls->JobNoteCount() << " specials=" << controls->SpecialOptionsCount() << "\n";
        }
    }
    // Shortcuts are listed last, by popup keyword only.
    if (PPDXShortcuts* shortcuts = model.GetShortcuts())
        for (PPDXPopupControl* popup = shortcuts->First(); popup; popup = shortcuts->Next())
            out << "shortcut " << Text(popup->Keyword()) << "\n";
    return out.str();
}

} // namespace ppdtest
