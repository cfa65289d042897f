/*
 * Provides the helpers of the job-notes panel suites. They copy a fixture PPD into a temporary
 * folder with lines added or text replaced, generate a PPD of many notes, and parse a PPD into a
 * Model that owns it together with its note and range lists. They also install the sample keys as
 * the global gJobNotesKeys for a scope and start a print session preset with copies and layout.
 * Model's lists are built from its parsed PPD and are freed before it; ScopedSampleKeys resets the
 * global to empty keys when it goes.
 */
#include "JobNotesTestSupport.h"

#include "CryptoTestSupport.h"
#include "JobNotesGlobals.h"
#include "JobNotesKeys.h"
#include "QalJobNote.h"
#include "QalRange.h"

#include "PPDObjects/Controls/PPDXJobNote.h"

#include "PPDX/QalPPD.h"

#include "PanelInputs.h"

#include <cstring>

namespace jobnotes_test {

std::string FixturePath(const std::string& name)
{
    return testsupport::SourcePath("tests/fixtures/jobnotes/" + name);
}

std::string FixtureWith(const testsupport::TempDir& dir, const std::string& name, const std::string& lines,
                        const std::string& copyName)
{
    std::string text = testsupport::ReadFile(FixturePath(name));
    // Finds the newline before the last line; starting at size()-2 skips a trailing newline. For
    // "a\nb\nEND\n" the search starts at index 6 and finds the newline at 3, so the lines go in at
    // 4, before END.
    size_t last = text.rfind('\n', text.size() - 2);
    text.insert(last == std::string::npos ? text.size() : last + 1, lines);
    std::string path = dir.file(copyName);
    testsupport::WriteFile(path, text);
    return path;
}

std::string FixtureReplacing(const testsupport::TempDir& dir, const std::string& name, const std::string& from,
                             const std::string& to, const std::string& copyName)
{
    std::string text = testsupport::ReadFile(FixturePath(name));
    // The search resumes past the inserted text, so a replacement that contains from is not
    // replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    std::string path = dir.file(copyName);
    testsupport::WriteFile(path, text);
    return path;
}

std::string ManyNotesPPD(const testsupport::TempDir& dir, UInt32 count)
{
    std::string text = "*PPD-Adobe: \"4.3\"\n*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
                       "*PCFileName: \"KORVO.PPD\"\n*%QalPropPage JxQvJob/Job: True\n"
                       "*%QalGroupName JxQvScroll/Job Settings: True\n*%QalParent JxQvScroll/JxQvJob: True|Scrollpane\n"
                       "*%QalGroupName JxQvNotes/Job Notes: True\n*%QalParent JxQvNotes/JxQvScroll: True|Rolldown\n";
    for (UInt32 i = 0; i < count; ++i)
        text += "*%QalJobNote *N" + std::to_string(i) + "/Note " + std::to_string(i) + ": 8\n";
    std::string path = dir.file("many.ppd");
    return testsupport::WriteFile(path, text) ? path : std::string();
}

// The parse accepts only kAcceptedName. If it fails, mPPD is null and no lists are built, so ok()
// reports false.
Model::Model(const std::string& path, bool freshParse) : mPPD(panel_test::ParsePPD(path, {kAcceptedName}))
{
    if (!mPPD) return;
    notes = std::make_unique<QalJobNoteList>(mPPD.get(), freshParse);
    ranges = std::make_unique<QalRangeList>(*mPPD);
}

Model::~Model()
{
    // The lists go first because they were built from the PPD (the note list was given its raw
    // pointer); the PPD is freed last.
    notes.reset();
    ranges.reset();
    mPPD.reset();
}

bool Model::ok() const { return mPPD && notes && notes->Valid(); }

// A linear search by the note's keyword, exact and case-sensitive, that returns null when no note
// matches.
QalJobNote* Model::Find(const char* keyword) const
{
    for (LinkElementDualIterator it(*notes); *it; ++it) {
        auto* note = static_cast<QalJobNote*>(*it);
        if (std::strcmp(note->Note()->Keyword(), keyword) == 0) return note;
    }
    return nullptr;
}

void Model::Set(const char* keyword, const char* text) { Find(keyword)->Note()->SetNotes(text); }

void Model::ClearAll()
{
    for (LinkElementDualIterator it(*notes); *it; ++it) static_cast<QalJobNote*>(*it)->Note()->SetNotes("");
}

void Model::Quiet()
{
    ClearAll();
    Find("*QvUserAuthName")->SetNotesOn(false);
    Find("*QvUserAuthPwd")->SetNotesOn(false);
}

ScopedSampleKeys::ScopedSampleKeys()
{
    // Loads the sample file straight from its path, without going through the environment
    // variable.
    gJobNotesKeys = jncrypto::KeysFrom(jncrypto::SampleKeysPath());
}

// Puts back a default JobNotesKeys, the no-keys state, so later tests start without keys.
ScopedSampleKeys::~ScopedSampleKeys() { gJobNotesKeys = JobNotesKeys(); }

Session::Session(const std::string& ppdPath, bool compiled) : panel_test::Session(ppdPath, compiled)
{
    SetInt(kPMPrintSettingsTicketKey, "com.apple.print.PrintSettings.PMCopies", 2);
    SetInt(kPMPrintSettingsTicketKey, "com.apple.print.PrintSettings.PMLayoutRows", 1);
    SetInt(kPMPrintSettingsTicketKey, "com.apple.print.PrintSettings.PMLayoutColumns", 1);
}

} // namespace jobnotes_test
