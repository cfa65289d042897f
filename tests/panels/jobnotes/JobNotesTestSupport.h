// Helpers of the job-notes panel suites: fixture PPDs (with special options added), a parsed
// model with its lists, a print session with the panel's print settings, the sample keys and the
// print dialog at the pane's size.
#pragma once

#include "PanelDialog.h"
#include "PrintSession.h"
#include "TestSupport.h"

#include <Carbon/Carbon.h>

#include <memory>
#include <string>

class QalPPD;
class QalJobNote;
class QalJobNoteList;
class QalRangeList;

namespace jobnotes_test {

// The fixture's path below tests/fixtures/jobnotes.
std::string FixturePath(const std::string& name);
// A copy of the fixture in dir with lines added before its last line (special options, notes).
std::string FixtureWith(const testsupport::TempDir& dir, const std::string& name, const std::string& lines,
                        const std::string& copyName = "Variant.ppd");
// A copy of the fixture with every occurrence of from replaced by to.
std::string FixtureReplacing(const testsupport::TempDir& dir, const std::string& name, const std::string& from,
                             const std::string& to, const std::string& copyName = "Variant.ppd");
// A PPD of count job notes ("*N0" titled "Note 0", ...) and nothing else, written into dir; "" when
// it can't be written.
std::string ManyNotesPPD(const testsupport::TempDir& dir, UInt32 count);

// The printer name the panel's bundle accepts.
constexpr const char* kAcceptedName = "KORVO.PPD";

// A parsed fixture (accepting kAcceptedName) with its two lists.
class Model
{
public:
    explicit Model(const std::string& path, bool freshParse = true);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    bool ok() const;
    QalPPD& ppd() { return *mPPD; }
    QalJobNote* Find(const char* keyword) const;
    void Set(const char* keyword, const char* text);
    // Every note's text emptied, so that only what a test sets is written.
    void ClearAll();
    // ClearAll, and the user-name and password notes switched off: an empty note of those two
    // still sends its (empty) feature block.
    void Quiet();

    std::unique_ptr<QalJobNoteList> notes;
    std::unique_ptr<QalRangeList> ranges;

private:
    std::unique_ptr<QalPPD> mPPD;
};

// The sample keys of the tree, installed as the panel's keys for the object's life.
class ScopedSampleKeys
{
public:
    ScopedSampleKeys();
    ~ScopedSampleKeys();
};

// The shared print session (portrait) with 2 copies and a 1 x 1 layout in its print settings.
class Session : public panel_test::Session
{
public:
    explicit Session(const std::string& ppdPath, bool compiled = true);
};

// The print dialog as the pane sees it, on a fresh toolbox in virtual time for the object's life:
// a 600 x 540 window with a 525 x 450 user pane and the Print button below it.
struct ToolboxDialog : private panel_test::ToolboxScope, public panel_test::Dialog
{
    ToolboxDialog() : Dialog({10, 10, 460, 535}, {60, 40, 600, 640}, {500, 400, 520, 480}) {}
};

} // namespace jobnotes_test
