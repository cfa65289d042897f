// The page tree's containers and the shortcuts: counts and iterations under the display options,
// the finders, and what the containers never delete.
#include "PPDParseSupport.h"
#include "PPDTestSupport.h"

#include "PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDObjects/Controls/PPDXFloatRangeControl.h"
#include "PPDObjects/Controls/PPDXJobNote.h"
#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroup.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDObjects/PPDXProperties.h"
#include "PPDObjects/PPDXProperty.h"
#include "PPDObjects/PPDXShortcuts.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ppdtest;

namespace {

// Elements made by hand and deleted at the end, as the model root would.
class Tree : public testing::Test
{
protected:
    // Constructs a T, hands it to owned for deletion when the fixture ends, and returns the raw
    // pointer the containers are given. Containers made in a test body are destroyed before the
    // fixture, so they never outlive these elements.
    template <class T, class... Args> T* Make(Args&&... args)
    {
        T* element = new T(std::forward<Args>(args)...);
        owned.emplace_back(element);
        return element;
    }
    // A popup with empty flag and item lists; a null parent makes it an orphan.
    PPDXPopupControl* Popup(const char* keyword, bool visible, PPDXElement* parent)
    {
        PointerList flags, items;
        auto* popup = Make<PPDXPopupControl>(keyword, nullptr, flags, visible, false, items, nullptr);
        popup->SetParent(parent);
        return popup;
    }
    PPDXJobNote* Note(const char* keyword, bool visible, PPDXElement* parent)
    {
        PointerList flags;
        auto* note = Make<PPDXJobNote>(keyword, nullptr, flags, nullptr, 0, nullptr, nullptr, visible, 10, 0, 0);
        note->SetParent(parent);
        return note;
    }
    PPDXSpecialOption* Special(const char* keyword)
    {
        PointerList flags;
        return Make<PPDXSpecialOption>(keyword, nullptr, flags, "value", nullptr, 0, false);
    }

    // Must stay declared before roll: members are initialised in declaration order, and roll's
    // initialiser pushes into owned.
    std::vector<std::unique_ptr<PPDXElement>> owned;
    // The shared visible parent that keeps a control from being an orphan.
    PPDXRollDown* roll = Make<PPDXRollDown>("Roll", nullptr, true);
};

// Traced by option value: 0 admits only the visible parented popup, 1 and 2 each admit one more, 3
// admits all four, and 4 admits none.
TEST_F(Tree, PopupCountsUnderEachDisplayOption)
{
    PPDXControls controls;
    controls.Add(Popup("*Visible", true, roll));
    controls.Add(Popup("*Hidden", false, roll));
    controls.Add(Popup("*VisibleOrphan", true, nullptr));
    controls.Add(Popup("*HiddenOrphan", false, nullptr));
    const SInt32 expected[] = {1, 2, 2, 4, 0};
    for (_DISPLAY_OPTIONS_ options = 0; options <= 4; ++options) {
        DisplayOptions scope(options);
        EXPECT_EQ(controls.PopupCount(), expected[options]) << "options " << options;
    }
}

// With orphans and hidden controls excluded, the mixed walk skips the orphan and ends after
// PageSize. The popup walk ignores the options and lists both controls in the order they were
// added.
TEST_F(Tree, FilteredAndKindIterations)
{
    PPDXControls controls;
    controls.Add(Popup("*Orphan", true, nullptr));
    controls.Add(Popup("*PageSize", true, roll));
    DisplayOptions none(0);
    CNTL_TYPE kind = kNoControl;
    PPDXControl* first = controls.First(kind);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Keyword(), "*PageSize");
    EXPECT_EQ(kind, kPopupControl);
    EXPECT_EQ(controls.Next(kind), nullptr);
    EXPECT_STREQ(controls.FirstPopupControl()->Keyword(), "*Orphan");
    EXPECT_STREQ(controls.NextPopupControl()->Keyword(), "*PageSize");
    EXPECT_EQ(controls.NextPopupControl(), nullptr);
}

// Find matches a substring unless its last argument asks for an exact, case-sensitive keyword. A
// null keyword finds nothing, and each kind finder looks only at its own kind.
TEST_F(Tree, FindExactAndBySubstring)
{
    PPDXControls controls;
    controls.Add(Popup("*PageSize", true, roll));
    CNTL_TYPE kind = kNoControl;
    EXPECT_NE(controls.Find("Size", kind, false), nullptr);
    EXPECT_EQ(controls.Find("Size", kind, true), nullptr);
    // Reset so the next check shows that the exact find wrote the kind.
    kind = kNoControl;
    EXPECT_NE(controls.Find("*PageSize", kind, true), nullptr);
    EXPECT_EQ(kind, kPopupControl);
    EXPECT_EQ(controls.Find(nullptr, kind, true), nullptr);
    EXPECT_EQ(controls.Find("*pagesize", kind, true), nullptr); // case-sensitive
    EXPECT_NE(controls.FindPopup("Page", false), nullptr);
    EXPECT_EQ(controls.FindBoolean("*PageSize", true), nullptr);
}

// An exact find answers the first control of that keyword the current options admit, and leaves
// the walk's cursor there, so Next continues after it.
TEST_F(Tree, ExactFindsAnswerTheFirstAdmittedOfAKeywordAndLeaveTheCursorOnIt)
{
    // The same keyword three times (a hidden popup, a visible one, a special option), among
    // others; some added before the first find and some after it.
    PPDXControls controls;
    PPDXPopupControl* hidden = Popup("*Same", false, roll);
    PPDXPopupControl* shown = Popup("*Same", true, roll);
    controls.Add(Popup("*Before", true, roll));
    controls.Add(hidden);
    CNTL_TYPE kind = kNoControl;
    {
        DisplayOptions none(0);
        // The only *Same added so far is hidden, and option 0 excludes it.
        EXPECT_EQ(controls.Find("*Same", kind, true), nullptr) << "hidden, and nothing else yet";
        EXPECT_EQ(controls.Next(kind), nullptr) << "a failed find ends the walk";
    }
    // shown goes in after the failed find, so the next find must see controls added since then.
    controls.Add(shown);
    PPDXSpecialOption* special = Special("*Same");
    controls.Add(special);
    controls.Add(Popup("*After", true, roll));
    {
        DisplayOptions none(0);
        // hidden comes first in the list but is excluded, so shown is the first admitted.
        EXPECT_EQ(controls.Find("*Same", kind, true), shown);
        EXPECT_EQ(kind, kPopupControl);
        PPDXControl* next = controls.Next(kind);
        ASSERT_NE(next, nullptr);
        EXPECT_STREQ(next->Keyword(), "*After") << "the hidden orphan special option is passed over";
    }
    {
        DisplayOptions all(kDisplayAll);
        // With everything admitted, the earlier hidden popup is found first, and Next reaches
        // shown.
        EXPECT_EQ(controls.Find("*Same", kind, true), hidden);
        EXPECT_EQ(controls.Next(kind), shown);
    }
    // The kind finders are unfiltered, each over its own list with its own cursor.
    EXPECT_EQ(controls.FindPopup("*Same", true), hidden);
    // FindPopup left its cursor on hidden, whatever the options are.
    EXPECT_EQ(controls.NextPopupControl(), shown);
    EXPECT_STREQ(controls.NextPopupControl()->Keyword(), "*After");
    EXPECT_EQ(controls.FindSpecialOption("*Same", true), special);
    EXPECT_EQ(controls.NextSpecialOption(), nullptr);
    EXPECT_EQ(controls.FindBoolean("*Same", true), nullptr);
    EXPECT_EQ(controls.NextBooleanControl(), nullptr);

    // Groups and pages: the first of a name, also one added after the first find.
    PPDXGroups groups;
    // Two groups share the name Twice; the find must return the one added first.
    auto* first = Make<PPDXGroup>("Twice", nullptr, true);
    groups.Add(first);
    EXPECT_EQ(groups.Find("Later", true), nullptr);
    auto* later = Make<PPDXGroup>("Later", nullptr, true);
    groups.Add(later);
    groups.Add(Make<PPDXGroup>("Twice", nullptr, true));
    EXPECT_EQ(groups.Find("Twice", true), first);
    EXPECT_EQ(groups.Find("Later", true), later);
    PPDXProperties pages;
    pages.Add(Make<PPDXProperty>("One", nullptr, true, true, true));
    // A failed page find also ends the page walk.
    EXPECT_EQ(pages.Find("Two", true), nullptr);
    EXPECT_EQ(pages.Next(), nullptr);
    auto* two = Make<PPDXProperty>("Two", nullptr, true, true, true);
    auto* three = Make<PPDXProperty>("Three", nullptr, true, true, true);
    pages.Add(two);
    pages.Add(three);
    EXPECT_EQ(pages.Find("Two", true), two);
    EXPECT_EQ(pages.Next(), three) << "the cursor is left on the page found";
}

// Under all options, a hidden note is iterated but not counted. A special option is counted under
// option 0, yet not among the controls or toward emptiness.
TEST_F(Tree, JobNotesAndSpecialOptionsCountUnderTheirOwnOptions)
{
    PPDXControls controls;
    controls.Add(Note("*Shown", true, nullptr));
    controls.Add(Note("*Hidden", false, roll));
    controls.Add(Special("*Special"));
    DisplayOptions all(kDisplayAll);
    // Hidden notes stay out of the count, never out of the iteration.
    EXPECT_EQ(controls.JobNoteCount(), 1);
    // While the scope object lives, QalPPD reports its options as the current ones.
    EXPECT_EQ(QalPPD::Options(), kDisplayAll);
    EXPECT_STREQ(controls.FirstJobNote()->Keyword(), "*Shown");
    EXPECT_STREQ(controls.NextJobNote()->Keyword(), "*Hidden");
    EXPECT_EQ(controls.ControlCount(), 1);
    {
        DisplayOptions none(0);
        EXPECT_EQ(controls.SpecialOptionsCount(), 1);
        EXPECT_EQ(QalPPD::Options(), 0);
    }
    // Special options are counted neither among the controls nor for emptiness.
    PPDXControls specialOnly;
    specialOnly.Add(Special("*A"));
    EXPECT_TRUE(specialOnly.Empty());
    EXPECT_EQ(specialOnly.ControlCount(), 0);
    EXPECT_FALSE(specialOnly.NoSpecialOptions());
    EXPECT_EQ(specialOnly.FindSpecialOption("*A", true), specialOnly.FirstSpecialOption());
}

// A float range control is answered by the general walk with kind kRangeControl, but it is neither
// counted nor returned by the range finders.
TEST_F(Tree, FloatRangeIsListedAmongAllControlsOnly)
{
    PPDXControls controls;
    PointerList flags;
    auto* floating = Make<PPDXFloatRangeControl>("*Gamma", nullptr, flags, nullptr, 0, 0, 10, 1, 5, true);
    floating->SetParent(roll);
    controls.Add(floating);
    // A null entry is accepted and does not change what First answers.
    controls.Add(nullptr);
    DisplayOptions all(kDisplayAll);
    EXPECT_EQ(controls.RangeCount(), 0);
    EXPECT_EQ(controls.FirstRangeControl(), nullptr);
    CNTL_TYPE kind;
    EXPECT_EQ(controls.First(kind), floating);
    EXPECT_EQ(kind, kRangeControl);
}

// The pane has a parent page; the hidden group has none. Traced: options 0 to 2 admit only the
// pane, 3 also admits the group that is both hidden and an orphan, and 4 admits neither.
TEST_F(Tree, GroupCountsAndFinders)
{
    auto* page = Make<PPDXProperty>("Page", nullptr, true, true, true);
    auto* pane = Make<PPDXScrollPane>("Pane", nullptr, true);
    pane->SetParent(page);
    auto* hidden = Make<PPDXGroup>("Hidden", nullptr, false);
    PPDXGroups groups;
    groups.Add(pane);
    groups.Add(hidden);
    const SInt32 expected[] = {1, 1, 1, 2, 0};
    for (_DISPLAY_OPTIONS_ options = 0; options <= 4; ++options) {
        DisplayOptions scope(options);
        EXPECT_EQ(groups.Count(), expected[options]) << "options " << options;
    }
    DisplayOptions none(0);
    EXPECT_EQ(groups.First(), pane);
    EXPECT_EQ(groups.Find("Hidden", true), hidden); // unfiltered, and the cursor stays
    // The cursor sits on hidden, the last group, so nothing follows it.
    EXPECT_EQ(groups.Next(), nullptr);
    EXPECT_EQ(groups.Find("Hid", false), hidden);
    EXPECT_EQ(groups.Find(nullptr, true), nullptr);
}

// Pages ignore the display options: the hidden page is counted and iterated under option 0.
TEST_F(Tree, PropertiesIterateEveryPage)
{
    PPDXProperties pages;
    EXPECT_TRUE(pages.Empty());
    EXPECT_EQ(pages.First(), nullptr);
    auto* shown = Make<PPDXProperty>("Shown", nullptr, true, true, false);
    auto* hidden = Make<PPDXProperty>("Hidden", nullptr, false, false, true);
    pages.Add(shown);
    pages.Add(hidden);
    DisplayOptions none(0);
    EXPECT_EQ(pages.Count(), 2);
    EXPECT_EQ(pages.First(), shown);
    EXPECT_EQ(pages.Next(), hidden);
    EXPECT_EQ(pages.Next(), nullptr);
    EXPECT_EQ(pages.Find("Hid", false), hidden);
    EXPECT_EQ(pages.Find("Hid", true), nullptr);
}

// The roll-down is made with new and deleted here by hand. It lists the popup among its controls,
// yet deleting it must leave the popup in root and still readable; the fixture deletes the popup
// at the end.
TEST_F(Tree, DeletingARollDownLeavesItsControls)
{
    PPDXControls root;
    auto* rollDown = new PPDXRollDown("Temporary", nullptr, true);
    PPDXPopupControl* popup = Popup("*Kept", true, rollDown);
    rollDown->Controls()->Add(popup);
    root.Add(popup);
    delete rollDown;
    EXPECT_EQ(root.FindPopup("*Kept", true), popup);
    EXPECT_STREQ(popup->Keyword(), "*Kept");
}

// The found list also holds a boolean and a null entry. Count counts all three, but the walk, the
// named shortcuts and Find answer only the popup.
TEST_F(Tree, ShortcutsAnswerPopupsOnly)
{
    PointerList flags, items;
    auto* pageSize = Popup("*PageSize", true, roll);
    auto* boolean = Make<PPDXBooleanControl>("*Collate", nullptr, flags, true, nullptr, nullptr, 0, nullptr,
                                              nullptr, 0, false);
    PointerList found;
    found.PushBack(pageSize);
    found.PushBack(boolean);
    found.PushBack(nullptr); // a saved keyword that no longer names a control
    PPDXShortcuts shortcuts(found);
    EXPECT_EQ(shortcuts.Count(), 3);
    EXPECT_EQ(shortcuts.First(), pageSize);
    EXPECT_EQ(shortcuts.Next(), nullptr);
    EXPECT_EQ(shortcuts.PageSize(), pageSize);
    EXPECT_EQ(shortcuts.Duplex(), nullptr);
    EXPECT_EQ(shortcuts.InputSlot(), nullptr);
    EXPECT_EQ(shortcuts.Orientation(), nullptr);
    EXPECT_EQ(shortcuts.MediaSource(), nullptr);
    EXPECT_EQ(shortcuts.Tinctor(), nullptr);
    EXPECT_EQ(shortcuts.Find("Size", false), pageSize);
}

// Starting from all options, each exclude clears one bit and each include sets one, so all options
// is the hidden and orphan bits together.
TEST(DisplayOptions, IncludeAndExcludeBits)
{
    DisplayOptions scope(kDisplayAll);
    QalPPD::ExcludeOrphans();
    EXPECT_EQ(QalPPD::Options(), kDisplayHidden);
    QalPPD::ExcludeHidden();
    EXPECT_EQ(QalPPD::Options(), 0);
    QalPPD::IncludeOrphans();
    EXPECT_EQ(QalPPD::Options(), kDisplayOrphans);
    QalPPD::IncludeHidden();
    EXPECT_EQ(QalPPD::Options(), kDisplayAll);
}

} // namespace
