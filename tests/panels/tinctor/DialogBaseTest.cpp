// The colour windows' base: filling a popup, a check box and a radio group from an item, writing a
// control back into its item, the keyword look-ups (case ignored, bounded buffers), titles and
// values shown; and the progress dialog of the server layer's NIB.
#include "TinctorItem.h"
#include "TinctorTestSupport.h"
#include "UI_ProgressDialog.h"
#include "UI_TinctorDialogBase.h"

#include "CFText.h"
#include "PanelDialog.h"

#include "PDE/PDEBundle.h"

#include <CoreFoundation/CFStringEncodingSettings.h>
#include <HIToolbox/Records.h>
#include <HIToolbox/UserActions.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// An item with options of its own: (keyword, display name) pairs; one cursor for both walks, as a
// PPD popup has.
class FakeItem : public TinctorItem
{
public:
    explicit FakeItem(std::vector<std::pair<std::string, std::string>> options, unsigned long value = 1,
                      std::string name = "Feature")
        : mOptions(std::move(options)), mValue(value), mName(std::move(name))
    {
    }
    unsigned long getValue() override { return mValue; }
    unsigned long getDefaultValue() override { return 1; }
    const char* getFeatureDisplayName() override { return mName.c_str(); }
    const char* getFeatureKeyword() override { return "*QvFake"; }
    void setValue(unsigned long value) override { mValue = value; }
    int getFeaturePostScript(unsigned char*, int) override { return 0; }
    const char* getFirstItem() override { return Name(mCursor = 0); }
    const char* getNextItem() override { return Name(++mCursor); }
    PPDXControl* getPPDControl() override { return nullptr; }
    // The first keyword call resets the shared cursor and fills the caller's keyword and name
    // buffers; it returns the keyword, or nullptr when there are no options.
    const char* getFirstKeyword(char* keyword, char* name) override { return Deliver(mCursor = 0, keyword, name); }
    const char* getNextKeyword(char* keyword, char* name) override { return Deliver(++mCursor, keyword, name); }

private:
    // The display name is the pair's second text; nullptr past the last option is what ends a
    // caller's walk.
    const char* Name(size_t i) const { return i < mOptions.size() ? mOptions[i].second.c_str() : nullptr; }
    const char* Deliver(size_t i, char* keyword, char* name) const
    {
        // Past the end nothing is written, so the caller's buffers keep the last keyword read;
        // ACheckBoxShowsTheNthKeyword relies on this for a count past the last option.
        if (i >= mOptions.size()) return nullptr;
        CopyText(keyword, mOptions[i].first.c_str());
        CopyText(name, mOptions[i].second.c_str());
        return mOptions[i].first.c_str();
    }

    // In these tests an item value n stands for option n counted from 1, so value 3 means the
    // third pair.
    std::vector<std::pair<std::string, std::string>> mOptions;
    // The cursor is shared by the name walk and the keyword walk, so starting one walk resets the
    // other.
    size_t mCursor = 0;
    // setValue stores any number unchecked; tests start at 9 to show that no write happened.
    unsigned long mValue;
    std::string mName;
};

// The base over a window of its own: a popup, a check box, a radio group of two buttons, a static
// text; the rules it would run are recorded.
class TestDialog : public UI_TinctorDialogBase
{
public:
    // There is no NIB here, so the base gets nullptr and the window is built by hand into its
    // mDialogWindow. Each Rect is top, left, bottom, right.
    TestDialog() : UI_TinctorDialogBase(nullptr)
    {
        Rect bounds{100, 100, 300, 500};
        CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &mDialogWindow);
        Rect r{10, 10, 30, 200};
        MenuRef menu = nullptr;
        CreateNewMenu(0, 0, &menu);
        CreatePopupButtonControl(mDialogWindow, &r, nullptr, 0, false, 0, 0, 0, &popup);
        SetControlPopupMenuHandle(popup, menu);
        ReleaseMenu(menu);
        r = {40, 10, 58, 200};
        CreateCheckBoxControl(mDialogWindow, &r, CFSTR("box"), 0, true, &checkBox);
        r = {70, 10, 110, 200};
        CreateRadioGroupControl(mDialogWindow, &r, &group);
        // The two buttons are embedded in the group, so they become its sub-controls 1 and 2,
        // which is how the radio test fetches them.
        for (SInt16 top : {70, 90}) {
            Rect b{top, 10, SInt16(top + 18), 200};
            ControlRef radio = nullptr;
            CreateRadioButtonControl(mDialogWindow, &b, CFSTR("radio"), 0, true, &radio);
            EmbedControl(radio, group);
        }
        r = {120, 10, 136, 100};
        CreateStaticTextControl(mDialogWindow, &r, CFSTR("title"), nullptr, &title);
    }
    // The override records each rule run instead of acting, so tests can count the runs and check
    // their arguments.
    void updateUIControl(TinctorItem* item, ControlRef control, int value) override
    {
        rules.push_back({item, control, value});
    }
    // Radio-group setup is recorded with value 0, so a test can see which control was set up for
    // which item.
    void InitializeRadioGroups(TinctorItem* item, ControlRef control) override { radioGroups.push_back({item, control, 0}); }

    struct Call
    {
        TinctorItem* item;
        ControlRef control;
        int value;
    };
    // rules holds updateUIControl calls in order; radioGroups holds InitializeRadioGroups calls.
    std::vector<Call> rules, radioGroups;
    ControlRef popup = nullptr, checkBox = nullptr, group = nullptr, title = nullptr;
};

// Flattens the popup's snapshot into one text per menu item and appends " (off)" to disabled ones,
// so one vector compare checks both the texts and the enabled states.
std::vector<std::string> MenuTexts(ControlRef popup)
{
    std::vector<std::string> texts;
    for (const auto& control : toolbox::Snapshot(popup))
        for (const auto& item : control.menu)
            texts.push_back(item.text + (item.enabled ? "" : " (off)"));
    return texts;
}

// Copies the control's title and passes it to panel_test::Adopt, whose result is returned as a
// std::string for comparison.
std::string Title(ControlRef control)
{
    CFStringRef title = nullptr;
    CopyControlTitleAsCFString(control, &title);
    return panel_test::Adopt(title);
}

class DialogBaseTest : public ::testing::Test
{
protected:
    // Each test gets its own toolbox scope for the length of the test.
    panel_test::ToolboxScope mToolbox;
};

// fillPopup adds display names in order and stops at the first empty one. For example, A, "", C
// gives just "A". The popup maximum equals the number of items added, and the popup is shown.
TEST_F(DialogBaseTest, APopupHoldsTheOptionNamesUntilAnEmptyOne)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> options;
        std::vector<std::string> menu;
    } cases[] = {
        {"AllNames", {{"A", "Alpha"}, {"B", "Beta"}, {"C", "Gamma"}}, {"Alpha", "Beta", "Gamma"}},
        {"EmptyNameEnds", {{"A", "A"}, {"B", ""}, {"C", "C"}}, {"A"}},
        {"NoOptions", {}, {}},
    };
    // Each case uses a new dialog, so no case's menu carries into the next.
    for (const Case& c : cases) {
        TestDialog dialog;
        FakeItem item(c.options);
        MenuRef menu = GetControlPopupMenuHandle(dialog.popup);
        // An entry added beforehand must be gone afterwards, which shows that fillPopup replaces
        // the menu rather than appending to it.
        AppendMenuItemTextWithCFString(menu, CFSTR("stale"), 0, 0, nullptr);
        dialog.fillPopup(&item, dialog.popup);
        EXPECT_EQ(MenuTexts(dialog.popup), c.menu) << c.name;
        EXPECT_EQ(GetControl32BitMaximum(dialog.popup), SInt32(c.menu.size())) << c.name;
        EXPECT_TRUE(IsControlVisible(dialog.popup)) << c.name;
    }
}

// With the application encoding set to ASCII, the second display name cannot be converted. Its
// keyword "Accent" is shown in its place, rather than the entry being dropped.
TEST_F(DialogBaseTest, ANameThatCantBeConvertedStandsAsItsKeyword)
{
    const CFStringEncoding saved = platform::cf::ApplicationTextEncoding();
    platform::cf::SetApplicationTextEncoding(kCFStringEncodingASCII);
    TestDialog dialog;
    FakeItem item({{"Plain", "Plain"}, {"Accent", "Caf\xE9"}, {"Last", "Last"}});
    dialog.fillPopup(&item, dialog.popup);
    // The saved encoding is restored right after the fill, so nothing else in the test runs under
    // ASCII.
    platform::cf::SetApplicationTextEncoding(saved);
    // If an entry were dropped, every later menu position would point at the wrong option.
    EXPECT_EQ(MenuTexts(dialog.popup), (std::vector<std::string>{"Plain", "Accent", "Last"}))
        << "menu item n stays option n";
}

// setPPDControlOnOff looks for ON or OFF, falling back to True or False, in any case. It sets the
// item to that option's position, returns true and marks the dialog changed. For "Neither" it
// returns false, the value stays 9, and changed() stays false.
TEST_F(DialogBaseTest, WritingOnOrOffFindsTheOptionIgnoringCase)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> options;
        bool on;
        bool answer;
        unsigned long value; // the item's value afterwards (it starts at 9)
    } cases[] = {
        {"OnOfOffOn", {{"OFF", "Off"}, {"ON", "On"}}, true, true, 2},
        {"OffOfOffOn", {{"OFF", "Off"}, {"ON", "On"}}, false, true, 1},
        {"TrueFallback", {{"False", "No"}, {"True", "Yes"}}, true, true, 2},
        {"LowerCaseOn", {{"off", "Off"}, {"on", "On"}}, true, true, 2},
        {"Neither", {{"Auto", "Auto"}, {"Fast", "Fast"}}, true, false, 9},
    };
    for (const Case& c : cases) {
        TestDialog dialog;
        FakeItem item(c.options, 9);
        // For example, OnOfOffOn: asking for on finds "ON", the second pair, so the value becomes
        // 2.
        EXPECT_EQ(dialog.setPPDControlOnOff(&item, c.on), c.answer) << c.name;
        EXPECT_EQ(item.getValue(), c.value) << c.name;
        EXPECT_EQ(dialog.changed(), c.answer) << c.name;
    }
}

// The look-ups answer a position counted from 1, or 0 when nothing matches. findItemKeyword copies
// the keyword as the item spells it, and getDisplayNameFromKeyword copies the display name.
// getIndKeyword returns the length of keyword n, so "TextOnly" gives 8. Index 4, past the end, and
// index 0 both return 0.
TEST_F(DialogBaseTest, KeywordLookUpsAnswerThePositionAndTheSpelling)
{
    FakeItem item({{"OFF", "Off"}, {"TextOnly", "Text Only"}, {"ON", "On"}});
    TestDialog dialog;
    // "on" matches "ON", the third pair, so 3 is both the answer and the value written.
    EXPECT_EQ(dialog.setByValueKeyword(&item, "on"), 3);
    EXPECT_EQ(item.getValue(), 3u);
    EXPECT_EQ(dialog.setByValueKeyword(&item, "Other"), 0);
    EXPECT_EQ(item.getValue(), 3u) << "no match changes nothing";

    char out[TinctorItem::kTextSize];
    EXPECT_EQ(UI_TinctorDialogBase::findItemKeyword(&item, "TEXTONLY", out), 2);
    EXPECT_STREQ(out, "TextOnly") << "the keyword as the item spells it";
    EXPECT_EQ(UI_TinctorDialogBase::getDisplayNameFromKeyword(&item, "textonly", out), 2);
    EXPECT_STREQ(out, "Text Only");
    // A null output buffer is accepted here only in a case where nothing matches.
    EXPECT_EQ(UI_TinctorDialogBase::findItemKeyword(&item, "Missing", nullptr), 0);
    EXPECT_EQ(UI_TinctorDialogBase::getIndKeyword(&item, out, 2), 8);
    EXPECT_STREQ(out, "TextOnly");
    EXPECT_EQ(UI_TinctorDialogBase::getIndKeyword(&item, out, 4), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(UI_TinctorDialogBase::getIndKeyword(&item, out, 0), 0);
}

TEST_F(DialogBaseTest, AKeywordLongerThanTheBuffersMatchesNothing)
{
    // Server texts reach 4096 bytes; a keyword cut to its first 255 bytes is not the keyword.
    const std::string longKeyword(300, 'K'), prefix(255, 'K');
    FakeItem item({{"OFF", "Off"}, {longKeyword, "Long"}});
    char out[TinctorItem::kTextSize];
    EXPECT_EQ(UI_TinctorDialogBase::getIndKeyword(&item, out, 2), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(UI_TinctorDialogBase::findItemKeyword(&item, prefix.c_str(), out), 0);
    EXPECT_EQ(UI_TinctorDialogBase::findItemKeyword(&item, longKeyword.c_str(), out), 0);
    TestDialog dialog;
    EXPECT_EQ(dialog.setByValueKeyword(&item, prefix.c_str()), 0);
    EXPECT_EQ(dialog.setByValueKeyword(&item, longKeyword.c_str()), 2) << "the whole keyword still selects";
}

// With true, checkForBooleanValue accepts ON or True in any case; with false, it accepts OFF or
// False. Other texts, an empty one and nullptr are accepted by neither.
TEST_F(DialogBaseTest, BooleanTextsIgnoreCase)
{
    const struct
    {
        const char* text;
        bool on, off;
    } cases[] = {{"ON", true, false},   {"on", true, false},   {"True", true, false}, {"TRUE", true, false},
                 {"OFF", false, true},  {"False", false, true}, {"Auto", false, false}, {"", false, false},
                 {nullptr, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(UI_TinctorDialogBase::checkForBooleanValue(c.text, true), c.on) << (c.text ? c.text : "null");
        EXPECT_EQ(UI_TinctorDialogBase::checkForBooleanValue(c.text, false), c.off) << (c.text ? c.text : "null");
    }
}

// setCheckbox reads keyword n and checks the box when it means on: 1 gives "OFF" and 0, while 2
// gives "On" and 1. It also stores the item in the control's reference.
TEST_F(DialogBaseTest, ACheckBoxShowsTheNthKeyword)
{
    FakeItem item({{"OFF", "Off"}, {"On", "On"}});
    TestDialog dialog;
    const struct
    {
        int n;
        SInt32 value;
    } cases[] = {{1, 0}, {2, 1}, {5, 1} /* past the last: the last keyword read */};
    for (const auto& c : cases) {
        dialog.setCheckbox(&item, dialog.checkBox, c.n);
        EXPECT_EQ(GetControl32BitValue(dialog.checkBox), c.value) << c.n;
        EXPECT_EQ(GetControlReference(dialog.checkBox), reinterpret_cast<SRefCon>(&item));
    }
}

// What is written depends on the control kind. A check box writes the position of ON or OFF, 2 or
// 1. A popup writes the value passed in. A radio group writes the reference of the button that is
// on. A static text writes nothing.
TEST_F(DialogBaseTest, ControlsWriteTheirValueByKindAndTheRulesRunAfter)
{
    TestDialog dialog;
    FakeItem item({{"OFF", "Off"}, {"ON", "On"}, {"Auto", "Auto"}}, 3);

    SetControl32BitValue(dialog.checkBox, 1);
    dialog.setPPDFromControl(dialog.checkBox, &item, 1);
    EXPECT_EQ(item.getValue(), 2u);
    SetControl32BitValue(dialog.checkBox, 0);
    dialog.setPPDFromControl(dialog.checkBox, &item, 0);
    EXPECT_EQ(item.getValue(), 1u);

    dialog.setPPDFromControl(dialog.popup, &item, 3);
    EXPECT_EQ(item.getValue(), 3u);

    // A radio button carries the item value it stands for; with none on nothing changes.
    ControlRef first = nullptr, second = nullptr;
    // The group's value is the index of the button that is on, and each button's reference is the
    // item value it stands for.
    GetIndexedSubControl(dialog.group, 1, &first);
    GetIndexedSubControl(dialog.group, 2, &second);
    SetControlReference(first, 2);
    SetControlReference(second, 1);
    SetControl32BitValue(dialog.group, 0);
    // For a radio group the value argument is not what is written; only the group's own value and
    // the button references count.
    dialog.setPPDFromControl(dialog.group, &item, 0);
    EXPECT_EQ(item.getValue(), 3u) << "no button on";
    SetControl32BitValue(dialog.group, 2);
    // Group value 2 selects the second button, whose reference is 1, so the item becomes 1.
    dialog.setPPDFromControl(dialog.group, &item, 0);
    EXPECT_EQ(item.getValue(), 1u);

    dialog.setPPDFromControl(dialog.title, &item, 2);
    EXPECT_EQ(item.getValue(), 1u) << "a static text writes nothing";
    // With no item, nothing is written and no rule runs, so it adds nothing to the count below.
    dialog.setPPDFromControl(dialog.popup, nullptr, 2);

    // The six runs are the two check-box writes, the popup, the two group writes and the static
    // text. The third run, index 2, is the popup write of 3.
    ASSERT_EQ(dialog.rules.size(), 6u) << "every write with an item runs the rules, whatever the kind";
    EXPECT_EQ(dialog.rules[2].control, dialog.popup);
    EXPECT_EQ(dialog.rules[2].value, 3);
}

// setTinctorControlData fills the popup first. Showing a value with restrict true leaves only that
// item enabled, and showing with false enables every item again.
TEST_F(DialogBaseTest, ShowingAValueRestrictsThePopupOnlyWhenAsked)
{
    TestDialog dialog;
    FakeItem item({{"A", "A"}, {"B", "B"}, {"C", "C"}}, 2);
    dialog.setTinctorControlData(dialog.popup, &item);
    dialog.setTinctorControl(dialog.popup, &item, 2, true);
    EXPECT_EQ(GetControl32BitValue(dialog.popup), 2);
    EXPECT_EQ(MenuTexts(dialog.popup), (std::vector<std::string>{"A (off)", "B", "C (off)"}));
    dialog.setTinctorControl(dialog.popup, &item, 3, false);
    EXPECT_EQ(MenuTexts(dialog.popup), (std::vector<std::string>{"A", "B", "C"}));
    // Showing decides nothing: the rules ran over the items before (a closed window shows nothing).
    dialog.setTinctorControl(nullptr, &item, 1, false);
    dialog.setTinctorControl(dialog.popup, nullptr, 1, false);
    EXPECT_EQ(GetControl32BitValue(dialog.popup), 3) << "nothing without an item";
    EXPECT_TRUE(dialog.rules.empty()) << "no rule runs for a value shown";
}

// Binding a check box sets its title to the feature's display name and shows it even after it was
// hidden. Binding a radio group calls InitializeRadioGroups exactly once and stores the item in
// the group's reference.
TEST_F(DialogBaseTest, BindingByKind)
{
    TestDialog dialog;
    FakeItem item({{"OFF", "Off"}, {"ON", "On"}}, 1, "Spot Colors");
    HideControl(dialog.checkBox);
    dialog.setTinctorControlData(dialog.checkBox, &item);
    EXPECT_EQ(Title(dialog.checkBox), "Spot Colors");
    EXPECT_TRUE(IsControlVisible(dialog.checkBox));
    dialog.setTinctorControlData(dialog.group, &item);
    ASSERT_EQ(dialog.radioGroups.size(), 1u);
    EXPECT_EQ(dialog.radioGroups[0].control, dialog.group);
    EXPECT_EQ(GetControlReference(dialog.group), reinterpret_cast<SRefCon>(&item));
}

// A colon is added only when asked for and the name lacks one. An empty name leaves the existing
// "title" unchanged. Each case also expects the title to be shown again and to carry the item as
// its reference.
TEST_F(DialogBaseTest, TitlesTakeAColonOnce)
{
    const struct
    {
        const char* name;
        bool colon;
        const char* title;
    } cases[] = {{"RGB Source", true, "RGB Source:"},
                 {"RGB Source:", true, "RGB Source:"},
                 {"Gamma", false, "Gamma"},
                 {"", true, "title"} /* an empty name keeps the title */};
    for (const auto& c : cases) {
        TestDialog dialog;
        FakeItem item({{"A", "A"}}, 1, c.name);
        HideControl(dialog.title);
        dialog.setTinctorControlTitle(dialog.title, &item, c.colon);
        EXPECT_EQ(Title(dialog.title), c.title) << c.name;
        EXPECT_TRUE(IsControlVisible(dialog.title)) << c.name;
        EXPECT_EQ(GetControlReference(dialog.title), reinterpret_cast<SRefCon>(&item)) << c.name;
    }
}

// A null control answers paramErr. A real one answers noErr, and its style record gets size 11
// with the font, size and face flags all set.
TEST_F(DialogBaseTest, FontInfoNeedsAControl)
{
    TestDialog dialog;
    EXPECT_EQ(UI_TinctorDialogBase::setTinctorControlFontInfo(nullptr, 0, 11, 0), paramErr);
    EXPECT_EQ(UI_TinctorDialogBase::setTinctorControlFontInfo(dialog.title, 0, 11, 0), noErr);
    ControlFontStyleRec style{};
    GetControlData(dialog.title, kControlEntireControl, kControlFontStyleTag, sizeof style, &style, nullptr);
    EXPECT_EQ(style.size, 11);
    EXPECT_EQ(style.flags & (kControlUseFontMask | kControlUseSizeMask | kControlUseFaceMask),
              kControlUseFontMask | kControlUseSizeMask | kControlUseFaceMask);
}

// The progress dialog is built from the NIB in the tinctor bundle. Its window takes the title, and
// control 'capt' 1 takes the message. update with a null title keeps the window title and changes
// only the caption.
TEST_F(DialogBaseTest, TheProgressDialogComesFromTheServerLayersNib)
{
    ASSERT_NE(tinctor_test::TinctorBundle(), nullptr);
    UI_ProgressDialog dialog(CFSTR("Reading"), CFSTR("Connecting..."));
    ASSERT_TRUE(dialog.isInitialized());
    const toolbox::WindowDump dump = toolbox::DumpWindow(dialog.window());
    EXPECT_EQ(dump.title, "Reading");
    ControlRef caption = dialog.getControlByID('capt', 1);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(toolbox::Snapshot(caption).front().text, "Connecting...");
    EXPECT_EQ(dialog.update(nullptr, CFSTR("Done")), noErr);
    EXPECT_EQ(toolbox::DumpWindow(dialog.window()).title, "Reading") << "no title keeps the title";
    EXPECT_EQ(toolbox::Snapshot(caption).front().text, "Done");
    EXPECT_EQ(Title(dialog.getControlByID('canc', 0)), "Cancel");

    // After the bundle is cleared with InitBundle(nullptr), the dialog cannot load: isInitialized
    // is false and window() is null, yet update still answers noErr. Calling TinctorBundle again
    // sets the test bundle back up for what follows.
    PDEBundle::InitBundle(nullptr);
    UI_ProgressDialog without(CFSTR("Reading"), nullptr);
    tinctor_test::TinctorBundle();
    EXPECT_FALSE(without.isInitialized());
    EXPECT_EQ(without.window(), nullptr);
    EXPECT_EQ(without.update(CFSTR("x"), CFSTR("y")), noErr);
}

} // namespace
