// The C-style query functions: neutral answers for null arguments, and forwarding to the model's
// members on real elements.
#include "PPDErrors/PPDXErrors.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDObjects/PPDXProperties.h"
#include "PPDObjects/PPDXProperty.h"
#include "PPDObjects/PPDXShortcuts.h"
#include "PPDQuery/PPDXQuery.h"
#include "PPDTestControls.h"
#include "PPDTestSupport.h"
#include "PPDX/QalPPD.h"

#include <gtest/gtest.h>

using namespace ppdtest;

namespace {

// Each query function is given a null pointer of its own type and must answer false, zero or null,
// except IsOrphan, which answers true; void calls such as ResetControlToDefault only have to
// return.
TEST(QueryNull, ElementsAndControlsAnswerNeutrally)
{
    PPDXElement* element = nullptr;
    EXPECT_EQ(Keyword(element), nullptr);
    EXPECT_EQ(UserName(element), nullptr);
    EXPECT_FALSE(IsVisible(element));
    EXPECT_TRUE(IsOrphan(element));
    EXPECT_EQ(GetParent(element), nullptr);
    // Two null elements are not equal, so comparing null with itself answers false.
    EXPECT_FALSE(EqualsElement(element, element));
    EXPECT_FALSE(EqualsKeyWord(element, "*PageSize"));
    EXPECT_FALSE(IsPropertyPage(element));

    PPDXControl* control = nullptr;
    unsigned char buffer[16];
    EXPECT_EQ(GetControlFlagCount(control), 0);
    EXPECT_EQ(GetFirstControlFlag(control), nullptr);
    EXPECT_EQ(GetNextControlFlag(control), nullptr);
    EXPECT_FALSE(IsCommandControl(control));
    EXPECT_FALSE(IsSpoolerControl(control));
    EXPECT_FALSE(IsSetupControl(control));
    EXPECT_FALSE(IsMacKJNControl(control));
    EXPECT_FALSE(IsMacVantelControl(control));
    // A null control writes nothing and answers 0 bytes.
    EXPECT_EQ(GetPostScript(control, buffer), 0);
    ResetControlToDefault(control);
    EXPECT_FALSE(IsValidControlKeyword(control, "*PageSize"));

    PPDXBooleanControl* boolean = nullptr;
    EXPECT_FALSE(IsTrue(boolean));
    // Setting a value on a null control is expected to do nothing and return.
    SetValue(boolean, true);
    EXPECT_EQ(BooleanPostScript(boolean, buffer), 0);
    EXPECT_EQ(TrueDisplayText(boolean), nullptr);
    EXPECT_EQ(FalseDisplayText(boolean), nullptr);
    EXPECT_FALSE(DefaultState(boolean));

    PPDXPopupControl* popup = nullptr;
    EXPECT_FALSE(CanSelectMultipleItems(popup));
    EXPECT_EQ(GetDefaultKeyword(popup), nullptr);
    EXPECT_EQ(GetKeywordLocalName(popup, "A4"), nullptr);
    EXPECT_EQ(GetKeywordPSData(popup, "A4", buffer), 0);
    EXPECT_FALSE(IsKeywordSelected(popup, "A4"));
    EXPECT_FALSE(SetKeywordSelect(popup, "A4", true));
    EXPECT_EQ(PopupItemCount(popup), 0);
    EXPECT_EQ(PopupPostScript(popup, buffer), 0);
    EXPECT_EQ(GetPopupValue(popup), 0);
    SetPopupValue(popup, 1);
    EXPECT_EQ(GetPopupDefaultValue(popup), 0);
    // The record is cleared even without a popup.
    PopupItemInfo info{"stale", CFSTR("stale")};
    EXPECT_FALSE(FirstItem(popup, &info));
    EXPECT_EQ(info.keyword, nullptr);
    EXPECT_EQ(info.displayName, nullptr);
    info = {"stale", CFSTR("stale")};
    EXPECT_FALSE(NextItem(popup, &info));
    EXPECT_EQ(info.keyword, nullptr);
    EXPECT_EQ(info.displayName, nullptr);

    PPDXRangeControl* range = nullptr;
    EXPECT_EQ(GetRangeValue(range), 0);
    SetRangeValue(range, 5);
    EXPECT_EQ(GetRangeMinimum(range), 0);
    EXPECT_EQ(GetRangeMaximum(range), 0);
    EXPECT_EQ(GetRangeIncrement(range), 0);
    EXPECT_EQ(GetRangeDefaultVal(range), 0);
    EXPECT_EQ(RangePostScript(range, buffer), 0);
}

// Containers, shortcut lists and error lists given as null answer as empty: zero counts, null
// lookups, and true for the empty checks.
TEST(QueryNull, ContainersShortcutsAndErrorsAnswerNeutrally)
{
    PPDXControls* controls = nullptr;
    CNTL_TYPE kind = kPopupControl;
    EXPECT_EQ(GetControlCount(controls), 0);
    EXPECT_EQ(GetPopupCount(controls), 0);
    EXPECT_EQ(GetBooleanCount(controls), 0);
    EXPECT_EQ(GetRangeCount(controls), 0);
    EXPECT_EQ(GetJobnoteCount(controls), 0);
    EXPECT_EQ(Find(controls, "*PageSize", kind, true), nullptr);
    EXPECT_EQ(GetFirst(controls, kind), nullptr);
    EXPECT_EQ(GetNext(controls, kind), nullptr);
    // A failed Find, GetFirst or GetNext on a null list leaves the kind argument as the caller
    // passed it.
    EXPECT_EQ(kind, kPopupControl);
    EXPECT_EQ(GetFirstPopupControl(controls), nullptr);
    EXPECT_EQ(GetNextPopupControl(controls), nullptr);
    EXPECT_EQ(GetFirstBooleanControl(controls), nullptr);
    EXPECT_EQ(GetNextBooleanControl(controls), nullptr);
    EXPECT_EQ(GetFirstRangeControl(controls), nullptr);
    EXPECT_EQ(GetNextRangeControl(controls), nullptr);
    EXPECT_EQ(GetFirstJobNote(controls), nullptr);
    EXPECT_EQ(GetNextJobNote(controls), nullptr);
    EXPECT_EQ(GetFindPopup(controls, "*PageSize", true), nullptr);
    EXPECT_EQ(GetFindBoolean(controls, "*Collate", true), nullptr);
    EXPECT_EQ(GetFindRangeControl(controls, "*Copies", true), nullptr);
    EXPECT_EQ(GetFindJobNote(controls, "*Notes1", true), nullptr);
    EXPECT_TRUE(GetEmpty(controls));
    EXPECT_TRUE(GetNoPopups(controls));
    EXPECT_TRUE(GetNoBooleanControls(controls));
    EXPECT_TRUE(GetNoRangeControls(controls));
    EXPECT_TRUE(GetNoJobNotes(controls));

    PPDXGroups* groups = nullptr;
    EXPECT_EQ(FirstGroup(groups), nullptr);
    EXPECT_EQ(NextGroup(groups), nullptr);
    EXPECT_EQ(FindGroup(groups, "*Finishing", true), nullptr);
    EXPECT_TRUE(IsGrouPointerListEmpty(groups));
    EXPECT_EQ(GroupCount(groups), 0);
    // These calls take a group or page pointer straight away, so the literal null is passed.
    EXPECT_EQ(GetRollDownControlList(nullptr), nullptr);
    EXPECT_FALSE(IsRollDown(nullptr));
    EXPECT_EQ(GetScrollPaneRollDowns(nullptr), nullptr);
    EXPECT_FALSE(IsScrollPane(nullptr));

    PPDXProperties* pages = nullptr;
    EXPECT_EQ(FirstProperty(pages), nullptr);
    EXPECT_EQ(NextProperty(pages), nullptr);
    EXPECT_EQ(FindProperty(pages, "*Page", true), nullptr);
    EXPECT_TRUE(IsPropertyListEmpty(pages));
    EXPECT_EQ(PropertyCount(pages), 0);
    EXPECT_FALSE(ShowPropInPrintProp(nullptr));
    EXPECT_FALSE(ShowPropInApp(nullptr));
    EXPECT_EQ(GetPropertyScrollDown(nullptr), nullptr);
    // Setting a scroll pane on a null page only has to return.
    SetPropertyScrollDown(nullptr, nullptr);

    PPDXShortcuts* shortcuts = nullptr;
    EXPECT_TRUE(IsShortcutsListEmpty(shortcuts));
    EXPECT_EQ(GetShortcutCount(shortcuts), 0);
    EXPECT_EQ(GetPageSizeShortcut(shortcuts), nullptr);
    EXPECT_EQ(GetInputSlotShortcut(shortcuts), nullptr);
    EXPECT_EQ(GetDuplexShortcut(shortcuts), nullptr);
    EXPECT_EQ(GetOrientationShortcut(shortcuts), nullptr);
    EXPECT_EQ(GetTinctorShortcut(shortcuts), nullptr);
    EXPECT_EQ(GetMediaSourceShortcut(shortcuts), nullptr);
    EXPECT_EQ(FindShortcut(shortcuts, "*PageSize", true), nullptr);
    EXPECT_EQ(FirstShortcut(shortcuts), nullptr);
    EXPECT_EQ(NextShortcut(shortcuts), nullptr);

    PPDXErrors* errors = nullptr;
    EXPECT_EQ(FirstError(errors), nullptr);
    EXPECT_EQ(NextError(errors), nullptr);
    EXPECT_TRUE(ErrorListIsEmpty(errors));
    EXPECT_EQ(ErrorCount(errors), 0);
    EXPECT_EQ(GetErrorKeyword(nullptr), nullptr);
    EXPECT_EQ(GetErrorDescription(nullptr), nullptr);
    // A null error is not fatal and has no keyword or description.
    EXPECT_FALSE(IsErrorFatal(nullptr));
}

// Elements compare by keyword alone: a and b have different items but the same *PageSize keyword,
// so they are equal.
TEST(Query, ElementComparisons)
{
    auto a = MakePopup("*PageSize", {{"A4", "a4", "A4"}}, "A4");
    auto b = MakePopup("*PageSize", {{"A3", "a3", "A3"}}, "A3");
    auto c = MakePopup("*InputSlot", {{"Tray1", "t1", "Tray 1"}}, "Tray1");
    EXPECT_TRUE(EqualsElement(a.get(), b.get()));
    EXPECT_FALSE(EqualsElement(a.get(), c.get()));
    EXPECT_FALSE(EqualsElement(a.get(), nullptr));
    EXPECT_TRUE(EqualsKeyWord(a.get(), "*PageSize"));
    // Keyword matching is exact, so the keyword without its leading asterisk does not match.
    EXPECT_FALSE(EqualsKeyWord(a.get(), "PageSize"));
    EXPECT_FALSE(EqualsKeyWord(a.get(), nullptr));
    EXPECT_STREQ(Keyword(a.get()), "*PageSize");
    EXPECT_STREQ(UserName(a.get()), "Popup");
}

TEST(Query, ValidKeywordIsTheKeywordTestAloneForAnyControl)
{
    auto popup = MakePopup("*QvTinctor", {{"On", "on", "On"}}, "On");
    EXPECT_TRUE(IsValidControlKeyword(popup.get(), "*PageSize"));
    // The control's own keyword plays no part: a reserved control still vouches for others.
    EXPECT_FALSE(IsValidControlKeyword(popup.get(), "*QvTinctor"));
    EXPECT_FALSE(IsValidControlKeyword(popup.get(), "*Qv_PROP_WATERMARK"));
    EXPECT_FALSE(IsValidControlKeyword(popup.get(), nullptr));
    EXPECT_FALSE(IsValidControlKeyword(nullptr, "*PageSize"));
}

// The record borrows its keyword and display name from the popup; the name is the very pointer
// GetKeywordCFLocalName answers, so it is retained before Text is given it.
TEST(Query, ItemRecordsCarryBorrowedKeywordAndName)
{
    auto popup = MakePopup("*MediaType", {{"Plain", "plain", nullptr}, {"Glossy", "glossy", "Glossy Paper"}}, "Plain");
    PopupItemInfo info{"stale", CFSTR("stale")};
    ASSERT_TRUE(FirstItem(popup.get(), &info));
    EXPECT_STREQ(info.keyword, "Plain");
    // The Plain item was made with no display name, so the record's name is null although the call
    // succeeds.
    EXPECT_EQ(info.displayName, nullptr);
    ASSERT_TRUE(NextItem(popup.get(), &info));
    EXPECT_STREQ(info.keyword, "Glossy");
    EXPECT_EQ(info.displayName, popup->GetKeywordCFLocalName("Glossy"));
    EXPECT_EQ(Text(CFStringRef(CFRetain(info.displayName))), "Glossy Paper");
    // After the last item NextItem answers false and clears the record.
    EXPECT_FALSE(NextItem(popup.get(), &info));
    EXPECT_EQ(info.keyword, nullptr);
    EXPECT_EQ(info.displayName, nullptr);

    // An item with neither keyword nor name still counts as an item.
    auto bare = MakePopup("*Bare", {}, nullptr);
    // An empty item appended by hand still counts: FirstItem answers true with a null keyword and
    // name, and also with no record at all.
    bare->AppendPopupItem(new _PopupItem);
    EXPECT_TRUE(FirstItem(bare.get(), &info));
    EXPECT_EQ(info.keyword, nullptr);
    EXPECT_EQ(info.displayName, nullptr);
    EXPECT_TRUE(FirstItem(bare.get(), nullptr));
}

// Each query function must give the same answer as the member it stands for on a real control.
TEST(Query, ControlsForwardToTheirMembers)
{
    // The two flag strings become the control's flags in this order, which the first and next flag
    // calls walk.
    auto popup = MakePopup("*PageSize", {{"A4", "a4 setpage", "A4"}, {"Letter", "letter setpage", "Letter"}}, "A4",
                           false, {"MacVT", "Setup"});
    auto boolean = MakeBoolean("*Collate", true, "true collate", "false collate");
    auto range = MakeRange("*Copies", "<*Copies> copies", 1, 99, 2, 1);

    EXPECT_EQ(GetControlFlagCount(popup.get()), 2);
    EXPECT_STREQ(GetFirstControlFlag(popup.get()), "MacVT");
    EXPECT_STREQ(GetNextControlFlag(popup.get()), "Setup");
    EXPECT_EQ(GetNextControlFlag(popup.get()), nullptr);
    // The MacVT flag makes the popup answer as a MacVantel control, and the Setup flag as a setup
    // control.
    EXPECT_TRUE(IsMacVantelControl(popup.get()));
    EXPECT_TRUE(IsSetupControl(popup.get()));
    EXPECT_FALSE(IsMacKJNControl(popup.get()));
    EXPECT_FALSE(IsCommandControl(boolean.get()));

    EXPECT_EQ(PopupItemCount(popup.get()), 2);
    // Popup values are 1-based positions: A4, the default, is 1, and value 2 selects Letter.
    EXPECT_EQ(GetPopupDefaultValue(popup.get()), 1);
    SetPopupValue(popup.get(), 2);
    EXPECT_EQ(GetPopupValue(popup.get()), 2);
    EXPECT_TRUE(IsKeywordSelected(popup.get(), "Letter"));
    EXPECT_EQ(PopupPostScript(popup.get(), nullptr), popup->PostScript(nullptr));
    EXPECT_EQ(GetPostScript(popup.get(), nullptr), popup->PostScript(nullptr));
    // Resetting to the default moves the value back from 2 to 1.
    ResetControlToDefault(popup.get());
    EXPECT_EQ(GetPopupValue(popup.get()), 1);
    EXPECT_STREQ(GetKeywordLocalName(popup.get(), "Letter"), "Letter");

    EXPECT_TRUE(IsTrue(boolean.get()));
    SetValue(boolean.get(), false);
    EXPECT_FALSE(IsTrue(boolean.get()));
    EXPECT_TRUE(DefaultState(boolean.get()));
    EXPECT_STREQ(TrueDisplayText(boolean.get()), "On");

    // With minimum 1 and step 2, 8 lies off the 1, 3, 5, … grid, so the test only checks that the
    // query answer matches the member's.
    SetRangeValue(range.get(), 8);
    EXPECT_EQ(GetRangeValue(range.get()), range->GetValue());
    EXPECT_EQ(GetRangeMaximum(range.get()), 99);
    EXPECT_EQ(GetRangeIncrement(range.get()), 2);
    EXPECT_EQ(RangePostScript(range.get(), nullptr), range->PostScript(nullptr));
    EXPECT_EQ(GetRangeMinimum(range.get()), 1);
    EXPECT_EQ(GetRangeDefaultVal(range.get()), 1);
}

// Plain containers and page-tree objects are built by hand to check the query functions forward to
// their members.
TEST(Query, ContainersAndPageTreeForward)
{
    PPDXControls controls;
    auto popup = MakePopup("*PageSize", {{"A4", "a4", "A4"}}, "A4");
    auto boolean = MakeBoolean("*Collate", false, "t", "f");
    controls.Add(popup.get());
    controls.Add(boolean.get());
    // The counts below are taken with every control displayed.
    ScopedDisplayOptions all(kDisplayAll);
    EXPECT_EQ(GetControlCount(&controls), 2);
    EXPECT_EQ(GetPopupCount(&controls), 1);
    EXPECT_FALSE(GetEmpty(&controls));
    EXPECT_TRUE(GetNoRangeControls(&controls));
    CNTL_TYPE kind = kNoControl;
    // With false as last argument Find takes part of a keyword: "Size" finds *PageSize, and kind
    // is set to the found control's kind.
    EXPECT_EQ(Find(&controls, "Size", kind, false), popup.get());
    EXPECT_EQ(kind, kPopupControl);
    EXPECT_EQ(GetFirst(&controls, kind), popup.get());
    // GetNext moves to the boolean and sets kind to kBooleanControl, so kind always follows the
    // control last returned.
    EXPECT_EQ(GetNext(&controls, kind), boolean.get());
    EXPECT_EQ(kind, kBooleanControl);
    EXPECT_EQ(GetFindBoolean(&controls, "*Collate", true), boolean.get());

    PPDXProperty page("*Layout", CFSTR("Layout"), true, true, false);
    PPDXScrollPane pane("*LayoutPane", CFSTR("Pane"), true);
    PPDXRollDown rollDown("*LayoutRoll", CFSTR("Roll"), true);
    PPDXGroup plain("*Plain", CFSTR("Plain"), true);
    EXPECT_TRUE(IsPropertyPage(&page));
    EXPECT_FALSE(IsPropertyPage(&pane));
    EXPECT_TRUE(ShowPropInPrintProp(&page));
    EXPECT_FALSE(ShowPropInApp(&page));
    SetPropertyScrollDown(&page, nullptr);
    EXPECT_EQ(GetPropertyScrollDown(&page), nullptr);
    SetPropertyScrollDown(&page, &pane);
    EXPECT_EQ(GetPropertyScrollDown(&page), &pane);
    // A null scroll pane is ignored once one is set: the page keeps pointing at pane.
    SetPropertyScrollDown(&page, nullptr);
    EXPECT_EQ(GetPropertyScrollDown(&page), &pane);
    EXPECT_TRUE(IsScrollPane(&pane));
    EXPECT_FALSE(IsScrollPane(&rollDown));
    EXPECT_TRUE(IsRollDown(&rollDown));
    EXPECT_FALSE(IsRollDown(&plain));
    EXPECT_EQ(GetRollDownControlList(&rollDown), rollDown.Controls());
    EXPECT_EQ(GetScrollPaneRollDowns(&pane), pane.RollDowns());

    // The groups are listed in the order they were added.
    PPDXGroups groups;
    groups.Add(&pane);
    groups.Add(&plain);
    EXPECT_EQ(GroupCount(&groups), 2);
    EXPECT_FALSE(IsGrouPointerListEmpty(&groups));
    EXPECT_EQ(FirstGroup(&groups), &pane);
    EXPECT_EQ(NextGroup(&groups), &plain);
    EXPECT_EQ(FindGroup(&groups, "*Plain", true), &plain);

    PPDXProperties pages;
    pages.Add(&page);
    EXPECT_EQ(PropertyCount(&pages), 1);
    EXPECT_EQ(FindProperty(&pages, "Lay", false), &page);
    EXPECT_FALSE(IsPropertyListEmpty(&pages));
}

// The shortcut list is built from controls already found; *PageSize becomes the page size
// shortcut, while duplex, tinctor and media source stay null.
TEST(Query, ShortcutsAndErrorsForward)
{
    auto pageSize = MakePopup("*PageSize", {{"A4", "a4", "A4"}}, "A4");
    auto boolean = MakeBoolean("*Collate", false, "t", "f");
    PointerList found;
    found.PushBack(pageSize.get());
    found.PushBack(boolean.get());
    PPDXShortcuts shortcuts(found);
    EXPECT_EQ(GetShortcutCount(&shortcuts), 2);
    EXPECT_FALSE(IsShortcutsListEmpty(&shortcuts));
    EXPECT_EQ(GetPageSizeShortcut(&shortcuts), pageSize.get());
    EXPECT_EQ(GetDuplexShortcut(&shortcuts), nullptr);
    EXPECT_EQ(GetTinctorShortcut(&shortcuts), nullptr);
    EXPECT_EQ(GetMediaSourceShortcut(&shortcuts), nullptr);
    EXPECT_EQ(FirstShortcut(&shortcuts), pageSize.get());
    EXPECT_EQ(NextShortcut(&shortcuts), nullptr);
    EXPECT_EQ(FindShortcut(&shortcuts, "Page", false), pageSize.get());

    PPDXErrors errors;
    // An error built with a keyword keeps it; one built without answers a null keyword, and the
    // last argument decides whether the error is fatal.
    PPDXErrorObj record(kPPDErrBadShortcut, CString("*Qv_PROP_WATERMARK"), false);
    PPDXErrorObj fatal(kPPDErrBadHeader, true);
    errors.Add(&record);
    errors.Add(&fatal);
    EXPECT_EQ(ErrorCount(&errors), 2);
    EXPECT_FALSE(ErrorListIsEmpty(&errors));
    EXPECT_EQ(FirstError(&errors), &record);
    EXPECT_STREQ(GetErrorKeyword(&record), "*Qv_PROP_WATERMARK");
    EXPECT_FALSE(IsErrorFatal(&record));
    EXPECT_EQ(NextError(&errors), &fatal);
    EXPECT_TRUE(IsErrorFatal(&fatal));
    EXPECT_EQ(GetErrorKeyword(&fatal), nullptr);
    EXPECT_EQ(GetErrorDescription(&fatal), fatal.Description());
    // After the second error the list is exhausted and NextError answers null.
    EXPECT_EQ(NextError(&errors), nullptr);
}

} // namespace
