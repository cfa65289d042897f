// PPDs far larger than a printer's: tens of thousands of controls, group names and parent lines
// build the same model a small file would, element for element (their time is bench/ppd_scaling's).
#include "GeneratedPPDs.h"
#include "PPDParseSupport.h"
#include "PPDTestSupport.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDObjects/PPDXProperties.h"
#include "PPDObjects/PPDXProperty.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ppdtest;

namespace {

// A failed write is recorded as a test failure, but the parse still runs and returns whatever the
// parser makes of the path.
std::unique_ptr<QalPPD> Parsed(const std::string& text)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("large.ppd");
    EXPECT_TRUE(testsupport::WriteFile(path, text));
    return ParseFile(path);
}

// A null element or a null name gives "<null>", so a missing element fails its comparison instead
// of being dereferenced.
std::string DisplayName(PPDXElement* element)
{
    CFStringRef name = element ? element->CFStringUserName() : nullptr;
    if (!name) return "<null>";
    CFRetain(name);
    return Text(name);
}

TEST(LargePPDs, EveryOneOfTwentyThousandControlsIsFoundByItsKeyword)
{
    constexpr int kCount = 20000;
    // A second block for a keyword already taken is refused, however far down the list it is.
    auto ppd = Parsed(ManyControlsPPD(kCount) +
                      "*%QalFlags *QvGen19999: Setup\n*%QalGroup *QvGen19999: JxGen\n"
                      "*OpenUI *QvGen19999/Again: Boolean\n*DefaultQvGen19999: True\n*CloseUI: *QvGen19999\n");
    // The duplicate block adds a single error 23 and leaves the model valid.
    EXPECT_EQ(ErrorCodes(*ppd), std::vector<int>{23});
    ASSERT_TRUE(ppd->IsValidPPD());

    std::vector<std::string> expected;
    for (int i = 0; i < kCount; ++i) expected.push_back("*QvGen" + std::to_string(i));
    EXPECT_EQ(ControlKeywords(*ppd), expected) << "the model keeps the file's order";

    PPDXGroup* group = ppd->GetGroups()->Find("JxGen", true);
    auto* rollDown = dynamic_cast<PPDXRollDown*>(group);
    ASSERT_NE(rollDown, nullptr);
    PPDXControls* controls = ppd->GetControls();
    DisplayOptions none(0);
    // Exactly 20000 Booleans in the roll-down, so the refused duplicate added none.
    EXPECT_EQ(rollDown->Controls()->BooleanCount(), kCount);
    for (int i = 0; i < kCount; ++i) {
        const std::string keyword = expected[size_t(i)];
        // An out-parameter that Find sets to the kind of control it found.
        CNTL_TYPE kind = kNoControl;
        PPDXControl* found = controls->Find(keyword.c_str(), kind, true);
        ASSERT_NE(found, nullptr) << keyword;
        ASSERT_STREQ(found->Keyword(), keyword.c_str());
        ASSERT_EQ(kind, kBooleanControl);
        ASSERT_EQ(controls->FindBoolean(keyword.c_str(), true), found) << keyword;
        ASSERT_EQ(rollDown->Controls()->FindBoolean(keyword.c_str(), true), found) << keyword;
        ASSERT_EQ(found->GetParent(), rollDown) << keyword;
        // Display names are sampled at i = 0, 997, 1994, …, 19940, 21 controls.
        if (i % 997 == 0) {
            EXPECT_EQ(DisplayName(found), "Gen " + std::to_string(i));
        }
    }
    CNTL_TYPE kind = kNoControl;
    // One past the last generated keyword finds nothing.
    EXPECT_EQ(controls->Find("*QvGen20000", kind, true), nullptr);
    EXPECT_EQ(controls->FindPopup("*QvGen5", true), nullptr) << "a Boolean is no popup";
}

TEST(LargePPDs, TwentyThousandGroupNamesBecomeOrphanGroupsInOrder)
{
    constexpr int kCount = 20000;
    // A name given twice is refused once its group exists; the first line's text stands.
    auto ppd = Parsed(ManyGroupNamesPPD(kCount) + "*%QalGroupName JxGen/Again: True\n");
    // Error 23 for the repeated name, then a 27.
    EXPECT_EQ(ErrorCodes(*ppd), (std::vector<int>{23, 27}));
    EXPECT_EQ(ErrorKeyword(*ppd, 23), "JxGen");

    DisplayOptions all(kDisplayAll);
    PPDXGroups* groups = ppd->GetGroups();
    // The generated names plus the two groups listed before them, Pane and JxGen.
    EXPECT_EQ(groups->Count(), kCount + 2);
    PPDXGroup* group = groups->First();
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->Keyword(), "Pane");
    group = groups->Next();
    EXPECT_STREQ(group->Keyword(), "JxGen");
    // "Gen", not "Again": the second line for JxGen changed nothing.
    EXPECT_EQ(DisplayName(group), "Gen");
    for (int i = 0; i < kCount; ++i) {
        group = groups->Next();
        ASSERT_NE(group, nullptr) << i;
        const std::string name = "JxName" + std::to_string(i);
        ASSERT_STREQ(group->Keyword(), name.c_str());
        ASSERT_TRUE(group->IsOrphan());
        ASSERT_EQ(groups->Find(name.c_str(), true), group);
        if (i % 997 == 0) {
            EXPECT_EQ(DisplayName(group), "Name " + std::to_string(i));
        }
    }
    // The cursor ends right after the last generated name.
    EXPECT_EQ(groups->Next(), nullptr);
}

TEST(LargePPDs, AParentChainTenThousandLinesDeep)
{
    constexpr int kDepth = 10000;
    auto ppd = Parsed(ParentChainPPD(kDepth));
    // Only a scroll pane takes roll-downs: every link below the second names a roll-down.
    std::vector<int> expected(size_t(kDepth - 1), 14);
    // After the 9999 errors 14 comes a single 27.
    expected.push_back(27);
    EXPECT_EQ(ErrorCodes(*ppd), expected);
    EXPECT_EQ(ErrorKeyword(*ppd, 14), "JxLink1");
    PPDXErrors* errors = ppd->GetErrors();
    PPDXErrorObj* last = errors->First();
    // Advances while the code is 14, so it stops on the final 14 before the 27; its keyword
    // JxLink9999 shows one 14 for each of JxLink1 to JxLink9999.
    for (PPDXErrorObj* error = last; error && error->Code() == 14; error = errors->Next()) last = error;
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->Keyword(), ("JxLink" + std::to_string(kDepth - 1)).c_str());

    DisplayOptions all(kDisplayAll);
    PPDXProperty* page = ppd->GetProperties()->Find("Page", true);
    ASSERT_NE(page, nullptr);
    auto* pane = dynamic_cast<PPDXScrollPane*>(ppd->GetGroups()->Find("JxLink0", true));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetParent(), page);
    auto* rollDown = dynamic_cast<PPDXRollDown*>(ppd->GetGroups()->Find("JxLink1", true));
    ASSERT_NE(rollDown, nullptr);
    EXPECT_EQ(rollDown->GetParent(), pane);
    EXPECT_EQ(pane->RollDowns()->Find("JxLink1", true), rollDown);
    // The links no line could place are kept as orphan groups, each once.
    EXPECT_EQ(ppd->GetGroups()->Count(), 2 + kDepth + 1);
    // Samples i = 2, 1113, …, 8890, nine links from the orphaned part of the chain.
    for (int i = 2; i <= kDepth; i += 1111) {
        PPDXGroup* orphan = ppd->GetGroups()->Find(("JxLink" + std::to_string(i)).c_str(), true);
        ASSERT_NE(orphan, nullptr) << i;
        EXPECT_TRUE(orphan->IsOrphan()) << i;
        EXPECT_EQ(dynamic_cast<PPDXRollDown*>(orphan), nullptr) << i;
    }
}

TEST(LargePPDs, APopupOfSeventyThousandOptionsKeepsThemAll)
{
    constexpr int kOptions = 70000;
    auto ppd = Parsed(BigPopupPPD(kOptions));
    EXPECT_EQ(ErrorCodes(*ppd), std::vector<int>{});
    DisplayOptions all(kDisplayAll);
    PPDXPopupControl* popup = ppd->GetControls()->FindPopup("*QvGenPopup", true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ItemCount(), kOptions);
    // The items are walked with the popup's cursor; the loop advances after each check, so after
    // 70000 options the cursor must stand past the end.
    _PopupItem* item = popup->FirstItem();
    for (int i = 0; i < kOptions; ++i, item = popup->NextItem()) {
        ASSERT_NE(item, nullptr) << i;
        ASSERT_STREQ(*item->mKeyword, ("Opt" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(item, nullptr);
}

} // namespace
