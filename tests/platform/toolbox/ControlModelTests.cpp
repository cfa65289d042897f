// The control model: value pinning, visibility and enabling through embedders, lookup by id in
// embedding order, embedding across windows, and control data by tag.
#include "ToolboxTestSupport.h"

namespace {

using namespace toolboxtest;

// Fixture for the control-model tests. Each test starts from the base setup and then gets its own
// window from NewWindow, so controls made in one test never share a window with another test's
// controls.
class ControlModelTest : public ToolboxTest
{
protected:
    void SetUp() override
    {
        // The base setup runs before the window is made. DispatchTest reruns this same order
        // inside a loop to rebuild its state for each case.
        ToolboxTest::SetUp();
        window = NewWindow();
    }
    // The window the tests build their controls in. It stays null until SetUp has run.
    WindowRef window = nullptr;
};

TEST_F(ControlModelTest, ValuesArePinnedToTheirRange)
{
    // One change applied to the same control, followed by the value, minimum and maximum expected
    // after it. Steps run in array order, and each one starts from whatever the previous step left
    // behind.
    struct Step
    {
        const char* name;
        void (*apply)(ControlRef);
        SInt32 value, minimum, maximum;
    };
    // Trace from the range 0..10 with value 0. Setting 25 pins the value to 10, and setting -3
    // pins it to 0. A minimum of 4 drags the value up to 4. A maximum of 2, below that minimum,
    // pulls the minimum and the value down to 2. A minimum of 7, above that maximum, pushes the
    // maximum and the value up to 7. Last, the range widens to 7..100000 and 30000 fits inside it.
    const Step steps[] = {
        {"start", [](ControlRef) {}, 0, 0, 10},
        {"value above maximum", [](ControlRef c) { SetControl32BitValue(c, 25); }, 10, 0, 10},
        {"value below minimum", [](ControlRef c) { SetControl32BitValue(c, -3); }, 0, 0, 10},
        {"minimum raised above value", [](ControlRef c) { SetControl32BitMinimum(c, 4); }, 4, 4, 10},
        {"maximum below minimum drags minimum", [](ControlRef c) { SetControl32BitMaximum(c, 2); }, 2, 2, 2},
        {"minimum above maximum drags maximum", [](ControlRef c) { SetControl32BitMinimum(c, 7); }, 7, 7, 7},
        {"16-bit value pinned too", [](ControlRef c) {
             // The maximum is raised first. Otherwise the 16-bit set would be pinned to the old
             // maximum of 7.
             SetControl32BitMaximum(c, 100000);
             SetControlValue(c, 30000);
         }, 30000, 7, 100000},
    };
    Rect bounds{0, 0, 20, 13};
    ControlRef arrows = nullptr;
    // Created with value 0, minimum 0, maximum 10 and increment 1, which is the "start" row of the
    // table.
    ASSERT_EQ(noErr, CreateLittleArrowsControl(window, &bounds, 0, 0, 10, 1, &arrows));
    for (const Step& step : steps) {
        step.apply(arrows);
        EXPECT_EQ(step.value, GetControl32BitValue(arrows)) << step.name;
        EXPECT_EQ(step.minimum, GetControl32BitMinimum(arrows)) << step.name;
        EXPECT_EQ(step.maximum, GetControl32BitMaximum(arrows)) << step.name;
    }
    // The 32-bit maximum is still 100000 here. The 16-bit getters report 32767 for both the
    // maximum and the value of 100000, because that number does not fit a signed 16-bit result.
    SetControl32BitValue(arrows, 100000);
    EXPECT_EQ(32767, GetControlMaximum(arrows));
    EXPECT_EQ(32767, GetControlValue(arrows));
}

TEST_F(ControlModelTest, VisibilityAndEnablingTakeEveryEmbedderIntoAccount)
{
    // A three-level chain, outer > inner > button. The button is visible only while its own flag
    // and both embedders' flags are set.
    ControlRef outer = UserPane(window, Rect{0, 0, 100, 100});
    ControlRef inner = UserPane(window, Rect{0, 0, 90, 90}, outer);
    ControlRef button = Button(window, Rect{10, 10, 30, 60}, 0, inner);
    EXPECT_TRUE(IsControlVisible(button));
    // Hiding outer hides the button even though the button's own flag is unchanged.
    SetControlVisibility(outer, false, false);
    EXPECT_FALSE(IsControlVisible(button));
    // The button is hidden on its own before outer is shown again. Showing the embedder must not
    // override the control's own flag.
    SetControlVisibility(button, false, false);
    SetControlVisibility(outer, true, false);
    EXPECT_FALSE(IsControlVisible(button));  // its own flag
    SetControlVisibility(button, true, false);
    EXPECT_TRUE(IsControlVisible(button));

    // Disabling a middle embedder disables the button as well, and the button's hilite then reads
    // as the disabled part.
    DisableControl(inner);
    EXPECT_FALSE(IsControlEnabled(button));
    EXPECT_EQ(kControlDisabledPart, GetControlHilite(button));
    EnableControl(inner);
    // Active and enabled are separate states. Deactivating outer leaves the button enabled but
    // inactive, and its hilite reads as the inactive part.
    DeactivateControl(outer);
    EXPECT_TRUE(IsControlEnabled(button));
    EXPECT_FALSE(IsControlActive(button));
    EXPECT_EQ(kControlInactivePart, GetControlHilite(button));
}

TEST_F(ControlModelTest, LookupByIdIsDepthFirstInEmbeddingOrder)
{
    ControlRef first = UserPane(window, Rect{0, 0, 50, 50});
    ControlRef second = UserPane(window, Rect{50, 0, 100, 50});
    // Both buttons sit one level below the root. "deep" is under the pane created first, so it is
    // reached first in embedding order.
    ControlRef deep = Button(window, Rect{0, 0, 10, 10}, 0, first);
    ControlRef shallow = Button(window, Rect{50, 0, 60, 10}, 0, second);
    SetID(deep, 'Cntl', 101);
    SetID(shallow, 'Cntl', 101);
    ControlID id{'Cntl', 101};
    ControlRef found = nullptr;
    // Both buttons share the ID. The window-wide search returns the one in the earlier-embedded
    // subtree.
    EXPECT_EQ(noErr, GetControlByID(window, &id, &found));
    EXPECT_EQ(deep, found);
    // Starting the search at `second` limits it to that pane's subtree, so the other match is not
    // seen.
    EXPECT_EQ(shallow, toolbox::FindControl(second, 'Cntl', 101));
    ControlID missing{'Cntl', 999};
    // A failed lookup returns errUnknownControl and also overwrites `found` with null. Here it
    // replaces the `deep` left by the earlier lookup.
    EXPECT_EQ(errUnknownControl, GetControlByID(window, &missing, &found));
    EXPECT_EQ(nullptr, found);
}

TEST_F(ControlModelTest, EmbeddingMovesAControlIntoAnotherWindowThatOutlivesTheFirst)
{
    Rect nibBounds{0, 0, 100, 100};
    WindowRef nibWindow = nullptr;
    // A second window, playing the part of a window loaded from a nib, from which the group will
    // be taken.
    ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, 0, &nibBounds, &nibWindow));
    ControlRef group = nullptr;
    Rect groupBounds{5, 5, 60, 90};
    ASSERT_EQ(noErr, CreateGroupBoxControl(nibWindow, &groupBounds, CFSTR("Box"), true, &group));
    ControlRef field = EditField(nibWindow, Rect{10, 10, 30, 80}, CFSTR("12"));
    ASSERT_EQ(noErr, EmbedControl(field, group));
    // Focus and the default button in the nib window both point at the field, so moving the field
    // out has to clear those references.
    SetKeyboardFocus(nibWindow, field, kControlFocusNextPart);
    SetWindowDefaultButton(nibWindow, field);

    ControlRef pane = UserPane(window, Rect{0, 0, 200, 300});
    // Embedding the group carries its whole subtree with it: the group and the field it embeds
    // both take the new window as their owner.
    ASSERT_EQ(noErr, EmbedControl(group, pane));
    EXPECT_EQ(window, GetControlOwner(group));
    EXPECT_EQ(window, GetControlOwner(field));
    ControlRef nibFocus = nullptr;
    GetKeyboardFocus(nibWindow, &nibFocus);
    EXPECT_EQ(nullptr, nibFocus);
    // The nib window is disposed only after the move. The controls that moved must not go with it.
    DisposeWindow(nibWindow);

    EXPECT_TRUE(IsValidControlHandle(field));
    UInt32 count = 0;
    // The pane now holds exactly one subcontrol, the group. GetIndexedSubControl counts from 1.
    CountSubControls(pane, &count);
    EXPECT_EQ(1u, count);
    ControlRef sub = nullptr;
    GetIndexedSubControl(pane, 1, &sub);
    EXPECT_EQ(group, sub);
    // Embedding the field straight into the pane takes it out of the group, leaving the group
    // empty.
    EXPECT_EQ(noErr, EmbedControl(field, pane));
    CountSubControls(group, &count);
    EXPECT_EQ(0u, count);

    // The pane is now an ancestor of the group, so embedding the pane into the group would make a
    // cycle, and the call is refused.
    EXPECT_EQ(errCantEmbedIntoSelf, EmbedControl(pane, group));
    // An edit field is not an embedder, so nothing can be embedded in it.
    EXPECT_EQ(errControlIsNotEmbedder, EmbedControl(group, field));
    EXPECT_EQ(errCantEmbedRoot, EmbedControl(Root(window), pane));
}

TEST_F(ControlModelTest, MovingAnEmbedderMovesWhatItEmbeds)
{
    ControlRef pane = UserPane(window, Rect{10, 10, 110, 110});
    ControlRef button = Button(window, Rect{20, 20, 40, 60}, 0, pane);
    // The pane moves from left 10, top 10 to left 30, top 50, a shift of 20 across and 40 down.
    // The button's {20,20,40,60} therefore becomes {60,40,80,80}.
    MoveControl(pane, 30, 50);
    Rect r;
    GetControlBounds(button, &r);
    EXPECT_EQ((std::vector<SInt16>{60, 40, 80, 80}), (std::vector<SInt16>{r.top, r.left, r.bottom, r.right}));
    // Resizing the embedder does not move what it embeds: the button's top stays at 60.
    SizeControl(pane, 10, 10);
    GetControlBounds(button, &r);
    EXPECT_EQ(60, r.top);
}

TEST_F(ControlModelTest, ControlDataByTag)
{
    // The trailing true gives a field whose text reads back masked, as the next assertions show.
    ControlRef field = EditField(window, Rect{0, 0, 20, 100}, CFSTR("Geheim"), true);
    CFStringRef text = nullptr;
    // The string returned for the CFString tag belongs to the caller, which is why CFRelease
    // follows.
    ASSERT_EQ(noErr, GetControlData(field, 0, kControlEditTextCFStringTag, sizeof(text), &text, nullptr));
    EXPECT_EQ(6, CFStringGetLength(text));
    EXPECT_EQ(0x2022, CFStringGetCharacterAtIndex(text, 0));  // masked
    CFRelease(text);
    // The password tag returns the plain text instead of the masked copy.
    ASSERT_EQ(noErr, GetControlData(field, 0, kControlEditTextPasswordCFStringTag, sizeof(text), &text, nullptr));
    EXPECT_EQ(kCFCompareEqualTo, CFStringCompare(text, CFSTR("Geheim"), 0));
    CFRelease(text);

    // The buffer is deliberately shorter than the six-character text, so the copy is cut to the
    // buffer size.
    char bytes[4] = {};
    Size actual = 0;
    ASSERT_EQ(noErr, GetControlData(field, 0, kControlEditTextPasswordTag, sizeof(bytes), bytes, &actual));
    EXPECT_EQ(6, actual);  // the whole size, only four copied
    EXPECT_EQ("Gehe", std::string(bytes, 4));

    // Both ends lie outside the text. The selection comes back pinned to 0..6, the text's length.
    ControlEditTextSelectionRec selection{-5, 100};
    ASSERT_EQ(noErr, SetControlData(field, 0, kControlEditTextSelectionTag, sizeof(selection), &selection));
    GetControlData(field, 0, kControlEditTextSelectionTag, sizeof(selection), &selection, nullptr);
    EXPECT_EQ(0, selection.selStart);
    EXPECT_EQ(6, selection.selEnd);

    ControlFontStyleRec style{};
    style.flags = kControlUseSizeMask;
    style.size = 11;
    // A size of 10 is not the record's size, so the set is refused. Only the full record size is
    // accepted.
    EXPECT_EQ(errDataSizeMismatch, SetControlData(field, 0, kControlFontStyleTag, 10, &style));
    EXPECT_EQ(noErr, SetControlData(field, 0, kControlFontStyleTag, sizeof(style), &style));
    ControlFontStyleRec read{};
    GetControlData(field, 0, kControlFontStyleTag, sizeof(read), &read, nullptr);
    EXPECT_EQ(11, read.size);
    // The record is 24 bytes. The accepted size above is this value.
    EXPECT_EQ(24u, sizeof(ControlFontStyleRec));

    ControlRef button = Button(window, Rect{30, 0, 50, 80});
    // A push button has no edit-text data, so this tag is refused.
    EXPECT_EQ(errDataNotSupported, SetControlData(button, 0, kControlEditTextCFStringTag, sizeof(text), &text));

    Rect staticBounds{60, 0, 80, 100};
    ControlRef label = nullptr;
    CreateStaticTextControl(window, &staticBounds, CFSTR("Old"), nullptr, &label);
    CFStringRef newText = CFSTR("Units");
    // Setting the static text's CFString tag also changes the title that
    // CopyControlTitleAsCFString returns.
    SetControlData(label, 0, kControlStaticTextCFStringTag, sizeof(newText), &newText);
    CFStringRef title = nullptr;
    CopyControlTitleAsCFString(label, &title);
    EXPECT_EQ(kCFCompareEqualTo, CFStringCompare(title, CFSTR("Units"), 0));
    CFRelease(title);
}

TEST_F(ControlModelTest, MenusCountTextsEnablingAndWidth)
{
    MenuRef menu = nullptr;
    // Menu ID 7, with no attributes.
    ASSERT_EQ(noErr, CreateNewMenu(7, 0, &menu));
    AppendMenuItemTextWithCFString(menu, CFSTR("Points"), 0, 'pnts', nullptr);
    AppendMenuItemTextWithCFString(menu, CFSTR("Millimetres"), 0, 0, nullptr);
    EXPECT_EQ(2u, CountMenuItems(menu));
    // "Millimetres" has 11 characters, the most of the two items. At 6 pixels each that is 66,
    // plus 20, giving 86.
    EXPECT_EQ(11 * 6 + 20, GetMenuWidth(menu));  // widest text in the 13-point system font, plus 20
    SetMenuItemTextWithCFString(menu, 2, CFSTR("MM"));
    CFStringRef text = nullptr;
    CopyMenuItemTextAsCFString(menu, 2, &text);
    EXPECT_EQ(kCFCompareEqualTo, CFStringCompare(text, CFSTR("MM"), 0));
    CFRelease(text);
    // Only two items exist, so asking for item 3 returns menuItemNotFoundErr.
    EXPECT_EQ(menuItemNotFoundErr, CopyMenuItemTextAsCFString(menu, 3, &text));
    DisableMenuItem(menu, 1);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 1));
    EXPECT_TRUE(IsMenuItemEnabled(menu, 2));
    // Index 0 disables the whole menu, so item 2 now reads disabled even though its own state was
    // never changed.
    DisableMenuItem(menu, 0);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 2));
    // The request asks for 5 items starting at 1 but only 2 exist. Both are removed, and the width
    // of the empty menu drops to 0.
    DeleteMenuItems(menu, 1, 5);
    EXPECT_EQ(0u, CountMenuItems(menu));
    EXPECT_EQ(0, GetMenuWidth(menu));
    DisposeMenu(menu);
    EXPECT_FALSE(IsValidMenu(menu));
    EXPECT_EQ(0u, CountMenuItems(menu));  // a disposed menu is refused, not reached
}

}  // namespace
