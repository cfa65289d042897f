// Parse-error records: codes, keywords, fatal flags, descriptions from string list -8900, and the
// model's list of them.
#include "PPDErrors/PPDXErrors.h"
#include "TestSupport.h"

#include <CoreServices/CoreServices.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The library's string list opened as the current resource file, closed again at the end.
class ParseErrorTest : public ::testing::Test
{
protected:
    // Opens the library's error string list read-only. Opening a resource file makes it the
    // current one, so the descriptions below are read from it.
    void SetUp() override
    {
        const std::string path = testsupport::SourcePath("ppd/Resources/PPDParseErrors.rsrc");
        unsigned char name[256];
        // FSMakeFSSpec takes a Pascal string, so the path is converted first; 256 bytes hold a
        // length byte and up to 255 characters.
        ctoPStr(path.c_str(), name);
        FSSpec spec;
        ASSERT_EQ(FSMakeFSSpec(0, 0, name, &spec), noErr);
        mResources = FSpOpenResFile(&spec, fsRdPerm);
        ASSERT_NE(mResources, -1) << ResError();
    }
    void TearDown() override
    {
        // A value of -1 means SetUp never opened the file, so there is nothing to close.
        if (mResources != -1) CloseResFile(mResources);
    }

    // Reference number of the opened file, -1 until opened.
    ResFileRefNum mResources = -1;
};

TEST_F(ParseErrorTest, RecordsKeepCodeKeywordAndFlag)
{
    // The description depends on the code alone, as the two kPPDErrCantCreate cases show.
    struct Case
    {
        short code;
        const char* keyword;
        bool fatal;
        const char* description;
    } cases[] = {
        {kPPDErrCantCreate, nullptr, true, "The PPD model could not be built."},
        {kPPDErrCantCreate, "*QvScale", false, "The PPD model could not be built."},
        {kPPDErrBadPopupBlock, "*PageSize", true,
         "A PickOne or PickMany block has a second default or no closing line."},
        {kPPDErrCantReadFile, nullptr, true, "The PPD file cannot be opened or read."},
        {kPPDErrBadHeader, nullptr, true, "The file is not a PPD file of version 4.3."},
        {kPPDErrNoDefault, "*InputSlot", false, "An option block has no default."},
        {kPPDErrBadConstraint, nullptr, false, "A constraint line lacks its second keyword."},
        {kPPDErrRangeNotANumber, "*QvCreep", false,
         "A range's limits, step or default are not whole numbers; the control was left out."},
        {kPPDErrJobNoteLengthNotANumber, "*QvAccount", false,
         "A job note's maximum length is not a whole number; the note was left out."},
    };
    for (const auto& c : cases) {
        // With a keyword the CString constructor is used, without one the code-and-flag
        // constructor.
        auto record = c.keyword ? std::make_unique<PPDXErrorObj>(c.code, CString(c.keyword), c.fatal)
                                : std::make_unique<PPDXErrorObj>(c.code, c.fatal);
        // Comparing a record with a code compares its code.
        EXPECT_TRUE(*record == c.code);
        EXPECT_EQ(record->Code(), c.code);
        EXPECT_EQ(record->IsFatal(), c.fatal);
        if (c.keyword)
            EXPECT_STREQ(record->Keyword(), c.keyword);
        else
            EXPECT_EQ(record->Keyword(), nullptr) << "no keyword is null, not an empty text";
        EXPECT_STREQ(record->Description(), c.description) << c.code;
    }
    // An empty keyword text is kept as null too.
    EXPECT_EQ(PPDXErrorObj(28, CString(""), true).Keyword(), nullptr);
}

TEST_F(ParseErrorTest, ACodeWithoutTextKeepsCodeAndFlag)
{
    // Code 99 has no entry in the list, so the description is null while code and flag are kept.
    PPDXErrorObj beyond(99, CString("*X"), true);
    EXPECT_EQ(beyond.Description(), nullptr);
    EXPECT_EQ(beyond.Code(), 99);
    EXPECT_TRUE(beyond.IsFatal());
    // Recorded so the copy's description look-up can be checked against it.
    const ResFileRefNum before = CurResFile();
    PPDXErrorObj copy(beyond);
    EXPECT_EQ(CurResFile(), before) << "the look-up puts the current resource file back";
    EXPECT_STREQ(copy.Keyword(), "*X");

    PPDXErrorObj empty;
    EXPECT_EQ(empty.Code(), 0);
    EXPECT_FALSE(empty.IsFatal());
    EXPECT_EQ(empty.Description(), nullptr);
    EXPECT_EQ(empty.Keyword(), nullptr);
}

TEST(ParseErrors, WithoutTheStringListTheDescriptionIsEmpty)
{
    // This suite opens no resource file, so the description stays null.
    PPDXErrorObj record(kPPDErrNoControls, false);
    EXPECT_EQ(record.Description(), nullptr);
    EXPECT_EQ(record.Code(), kPPDErrNoControls);
}

TEST(ParseErrors, ListIteratesInOrderWithOneCursor)
{
    PPDXErrors errors;
    EXPECT_TRUE(errors.Empty());
    // An empty list answers null to both First and Next.
    EXPECT_EQ(errors.First(), nullptr);
    EXPECT_EQ(errors.Next(), nullptr);
    // The test keeps owning the records here, and the list is handed raw pointers.
    std::vector<std::unique_ptr<PPDXErrorObj>> owned;
    for (short code : {25, 26, 27}) {
        owned.push_back(std::make_unique<PPDXErrorObj>(code, false));
        errors.Add(owned.back().get());
    }
    EXPECT_EQ(errors.Count(), 3);
    EXPECT_EQ(errors.First()->Code(), 25);
    EXPECT_EQ(errors.Next()->Code(), 26);
    EXPECT_EQ(errors.First()->Code(), 25) << "First restarts the iteration";
    EXPECT_EQ(errors.Next()->Code(), 26);
    EXPECT_EQ(errors.Next()->Code(), 27);
    // Past the last record, Next keeps answering null.
    EXPECT_EQ(errors.Next(), nullptr);
    EXPECT_EQ(errors.Next(), nullptr);
}

} // namespace
