// The parse errors of a PPD model: one record per problem met (code, keyword, fatal flag, the
// line, and a description from the panel bundle's string list -8900), and the model's list of
// them.
#pragma once

#include "CError.h"
#include "PointerList.h"

// Codes of the records; the parser says which it records where and whether it is fatal.
typedef SInt16 PPDXErrorCode;
enum : PPDXErrorCode
{
    kPPDErrCantCreate = 1,            // containers missing at parse start; a control not made
    kPPDErrNoPageName = 4,            // property-page line without a page name
    kPPDErrBadGroupLine = 5,          // group line without keyword, or followed by nothing known
    kPPDErrBadJobNote = 6,            // job-note keyword missing or not the flags line's
    kPPDErrBadRange = 7,              // range keyword, "(" or one of the numbers missing or wrong
    kPPDErrNoOpenUIKeyword = 8,       // OpenUI line without keyword
    kPPDErrBadBooleanOption = 9,      // Boolean option other than "True" or "False"
    kPPDErrUnclosedSkippedBlock = 10, // end of file inside a skipped block
    kPPDErrBadPopupBlock = 11,        // second default, or end of file inside a popup block
    kPPDErrNoGroupName = 12,          // group-name line without a name
    kPPDErrBadParent = 14,            // parent missing or of the wrong kind
    kPPDErrIncompleteParent = 15,     // parent line without child or parent name
    kPPDErrBadFlagsLine = 16,         // flags line without keyword, or followed by nothing known
    kPPDErrCantReadFile = 18,         // the PPD file can't be opened or read
    kPPDErrBadShortcut = 19,          // reserved shortcut keyword, or no such control
    kPPDErrNoGroup = 21,              // control without group while orphans are not built
    kPPDErrDuplicate = 23,            // page, group name or control keyword defined twice
    kPPDErrNoPropertyPage = 25,       // the model has no property page
    kPPDErrNoGroups = 26,             // the model has no group
    kPPDErrNoControls = 27,           // the model has no control
    kPPDErrBadHeader = 28,            // the file doesn't begin with the required header
    kPPDErrNotInRollDown = 29,        // control not placed in a roll-down
    kPPDErrBadUIType = 31,            // OpenUI type missing or unknown
    kPPDErrJobNoteFlagLevel = 32,     // job-note flag beyond the extension level
    kPPDErrNoDefault = 33,            // option block without default line
    kPPDErrSkippedBlock = 34,         // "*OpenUIQal" block skipped
    kPPDErrNoRangePostScript = 35,    // range line without PostScript string
    kPPDErrBadConstraint = 36,        // constraint line without its second keyword
    kPPDErrLineTooLong = 37,          // a line over 254 characters, passed over
    kPPDErrRangeLimitsReversed = 38,  // a range's minimum above its maximum; no control made
    kPPDErrRangeBeyond32Bits = 39,    // a range's limit or step past 32 bits; no control made
    kPPDErrRangeNotANumber = 42,      // a range's limit, step or default no number; no control made
    kPPDErrJobNoteLengthNotANumber = 43, // a job note's maximum length no number; no note made
    // Warnings: what the parser changed to make a control usable; the parse goes on as without them.
    kPPDWarnDefaultOutsideRange = 40, // a range's default outside its limits: the nearer limit
    kPPDWarnDefaultNotAnOption = 41,  // a popup's default none of its options: the first option
};

// The 'STR#' list that holds one description per code, indexed by the code.
constexpr SInt16 kPPDErrorStringList = -8900;

class PPDXErrorObj : public CError
{
public:
    PPDXErrorObj();
    // The description is the code-th string of list -8900 in the current resource chain; empty
    // when there is none.
    PPDXErrorObj(const short& code, const CString& keyword, const bool& fatal);
    PPDXErrorObj(const short& code, const bool& fatal);
    PPDXErrorObj(const PPDXErrorObj& other) = default;
    PPDXErrorObj& operator=(const PPDXErrorObj& other) = default;

    short Code() const { return mCode; }
    // The keyword the error is about, or null when it concerns none.
    const char* Keyword() const { return mKeyword.Empty() ? nullptr : static_cast<const char*>(mKeyword); }
    // The line of the PPD file (from 1) where the parser met the problem; 0 when the error is
    // about the file as a whole (it can't be read, the model lacks pages, groups or controls, a
    // shortcut names no control).
    long Line() const { return mLine; }
    void SetLine(long line) { mLine = line; }

private:
    CString mKeyword;
    long mLine = 0;
};

// The errors of one model in the order recorded. The list doesn't delete the records: the model
// that owns it does.
class PPDXErrors
{
public:
    PPDXErrors() = default;
    virtual ~PPDXErrors() = default;
    PPDXErrors(const PPDXErrors&) = delete;
    PPDXErrors& operator=(const PPDXErrors&) = delete;

    void Add(PPDXErrorObj* error) { mList.PushBack(error); }
    // One cursor: a First inside an iteration restarts it.
    PPDXErrorObj* First();
    PPDXErrorObj* Next();
    SInt32 Count() const { return SInt32(mList.Size()); }
    bool Empty() const { return mList.Empty(); }

private:
    PointerList mList;
    PointerListItr mCursor;
};
