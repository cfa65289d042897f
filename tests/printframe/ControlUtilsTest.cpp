// Control sizing, fonts, titles, radio buttons and pictures, and the menu routines over PPD popups.
#include "ControlUtils.h"
#include "Deadline.h"
#include "FrameTestSupport.h"
#include "PPDUtils/UI_QalPPDUtils.h"

#include "PPDObjects/Controls/PPDXPopupControl.h"

#include <HIToolbox/TextMetrics.h>

#include <memory>
#include <optional>

using frametest::Text;
using frametest::Utf8;
using platform::CFRef;

namespace {

// Each test gets a fresh document window from (100,100) to (300,700), 600 wide and 200 high.
class ControlUtilsTest : public frametest::FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        Rect bounds = {100, 100, 300, 700};
        CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &mWindow);
    }

    Rect Bounds(ControlRef control)
    {
        Rect bounds{};
        GetControlBounds(control, &bounds);
        return bounds;
    }

    WindowRef mWindow = nullptr;
};

// Builds a title or menu item of a known width, e.g. Repeat('c', 20) measures 100 pixels in the
// small system font.
std::string Repeat(char c, int count)
{
    return std::string(size_t(count), c);
}

// Widths: the system font is 6 pixels a character, the small system font (size 11) 5.
TEST_F(ControlUtilsTest, SizeControlFitsEachKindToItsTitleOrMenu)
{
    // Rects are top, left, bottom, right; only left or right is expected to change, since the
    // height stays.
    struct Case
    {
        OSType kind;
        std::string title;
        SInt16 fontSize;     // 11 measures in the small system font
        int menuCharacters;  // popups: the widest item's length
        bool growRight;
        Rect expected;       // from {10, 100, 30, 140}
    };
    // Checkbox: title plus 20, so 20 small characters give right 100+100+20=220, or left
    // 140-120=20 when growing leftward. Popup: widest item plus 20 plus 24, so one character gives
    // 50 and right 150, while 46 characters give 320, over the 190 these cases allow, so right
    // stops at 290. Push button: title capped at 200, plus 28. Static text: title plus 28.
    const std::vector<Case> cases = {
        {kControlKindCheckBox, Repeat('c', 20), 11, 0, true, {10, 100, 30, 220}},   // 100 + 20
        {kControlKindCheckBox, Repeat('c', 20), 11, 0, false, {10, 20, 30, 140}},
        {kControlKindCheckBox, "abcde", 0, 0, true, {10, 100, 30, 150}},            // 30 + 20
        {kControlKindPopupButton, "", 0, 46, true, {10, 100, 30, 290}},             // 276 + 20 + 24 > 190
        {kControlKindPopupButton, "", 0, 1, true, {10, 100, 30, 150}},              // 6 + 20 + 24
        {kControlKindPopupButton, "", 0, 3, true, {10, 100, 30, 138}},              // as wide as its menu: kept
        {kControlKindPushButton, "OK", 0, 0, true, {10, 100, 30, 140}},             // 12 + 28 fits 40
        {kControlKindPushButton, "Save", 0, 0, true, {10, 100, 30, 180}},           // min(52, 200) + 28
        {kControlKindPushButton, "Save", 0, 0, false, {10, 60, 30, 140}},           // 140 - 52 - 28
        {kControlKindPushButton, Repeat('p', 40), 0, 0, true, {10, 100, 30, 328}},  // min(268, 200) + 28
        {kControlKindStaticText, "Hello", 0, 0, true, {10, 100, 30, 158}},          // 30 + 28
        {kControlKindEditText, "Hello", 0, 0, true, {10, 100, 30, 140}},            // not sized
    };
    for (const Case& c : cases) {
        Rect bounds = {10, 100, 30, 140};
        ControlRef control = nullptr;
        // Text gives an owned CFString that stays alive while the control is created.
        CFRef<CFStringRef> title = Text(c.title);
        switch (c.kind) {
        case kControlKindCheckBox: CreateCheckBoxControl(mWindow, &bounds, title.get(), 0, true, &control); break;
        case kControlKindPushButton: CreatePushButtonControl(mWindow, &bounds, title.get(), &control); break;
        case kControlKindStaticText: CreateStaticTextControl(mWindow, &bounds, title.get(), nullptr, &control); break;
        case kControlKindEditText:
            CreateEditTextControl(mWindow, &bounds, title.get(), false, false, nullptr, &control);
            break;
        case kControlKindPopupButton: {
            // The popup is created without a menu; one single-item menu is attached next, and its
            // width is what SizeControl measures.
            CreatePopupButtonControl(mWindow, &bounds, nullptr, 0, false, 0, 0, 0, &control);
            MenuRef menu = nullptr;
            CreateNewMenu(200, 0, &menu);
            AppendMenuItemTextWithCFString(menu, Text(Repeat('m', c.menuCharacters)).get(), 0, 0, nullptr);
            SetControlPopupMenuHandle(control, menu);
            ReleaseMenu(menu);
            // An expected right of 138 means this one-item menu is 38 wide.
            if (c.menuCharacters == 3) {  // a popup already as wide as its menu stays as it is
                Rect same = {10, 100, 30, SInt16(100 + GetMenuWidth(menu))};
                SetControlBounds(control, &same);
            }
            break;
        }
        }
        ASSERT_NE(control, nullptr);
        // A fontSize of 0 keeps the default font; -1 leaves font, style and justification as they
        // are.
        if (c.fontSize) ControlUtils::setControlFontInfo(control, -1, c.fontSize, -1, -1);
        // With growRight false the right edge stays and the left edge moves.
        ControlUtils::SizeControl(control, mWindow, c.growRight);
        Rect expected = c.expected;
        Rect actual = Bounds(control);
        EXPECT_TRUE(EqualRect(&actual, &expected))
            << "kind " << c.kind << " '" << c.title << "' grow right " << c.growRight << ": " << actual.left << ","
            << actual.right << " expected " << expected.left << "," << expected.right;
    }
}

TEST_F(ControlUtilsTest, FontInfoSetsOnlyTheGivenValues)
{
    Rect bounds = {10, 10, 30, 100};
    ControlRef text = nullptr;
    CreateStaticTextControl(mWindow, &bounds, CFSTR("x"), nullptr, &text);
    // -1 means leave that value alone, so this call sets only the size and face flags.
    ASSERT_EQ(ControlUtils::setControlFontInfo(text, -1, 11, bold, -1), noErr);
    ControlFontStyleRec style{};
    GetControlData(text, 0, kControlFontStyleTag, sizeof style, &style, nullptr);
    EXPECT_EQ(style.flags, kControlUseSizeMask | kControlUseFaceMask);
    EXPECT_EQ(style.size, 11);
    EXPECT_EQ(style.style, bold);
    // The second call adds the font and justification flags to those already set and keeps size
    // 11.
    ASSERT_EQ(ControlUtils::setControlFontInfo(text, 3, -1, -1, teCenter), noErr);
    GetControlData(text, 0, kControlFontStyleTag, sizeof style, &style, nullptr);
    EXPECT_EQ(style.flags, kControlUseSizeMask | kControlUseFaceMask | kControlUseFontMask | kControlUseJustMask);
    EXPECT_EQ(style.font, 3);
    EXPECT_EQ(style.just, teCenter);
    EXPECT_EQ(style.size, 11);
    // A null control is refused with paramErr.
    EXPECT_EQ(ControlUtils::setControlFontInfo(nullptr, 1, 1, 1, 1), paramErr);
}

TEST_F(ControlUtilsTest, TitlesGoWhereEachKindShowsThem)
{
    Rect bounds = {10, 10, 30, 100};
    ControlRef text = nullptr, group = nullptr, button = nullptr, one = nullptr, two = nullptr;
    CreateStaticTextControl(mWindow, &bounds, CFSTR("old"), nullptr, &text);
    CreateRadioGroupControl(mWindow, &bounds, &group);
    CreatePushButtonControl(mWindow, &bounds, CFSTR("old"), &button);
    CreateRadioButtonControl(mWindow, &bounds, CFSTR("One"), 0, true, &one);
    CreateRadioButtonControl(mWindow, &bounds, CFSTR("Two"), 0, true, &two);
    // Embedding makes the buttons the group's items 1 and 2, the indexes the radio routines below
    // use.
    EmbedControl(one, group);
    EmbedControl(two, group);

    ControlUtils::SetControlTitle(text, CFSTR("Static"));
    ControlUtils::SetControlTitle(group, CFSTR("Group"));
    ControlUtils::SetControlTitle(button, "Caf\x8E");  // MacRoman, the application text encoding
    // A null CFString title leaves the earlier one, as the Café check below shows.
    ControlUtils::SetControlTitle(button, static_cast<CFStringRef>(nullptr));
    // Static text and the radio group keep their title as control data, while the push button
    // keeps it as its control title, so each is read in its own way.
    auto data = [](ControlRef control) {
        CFStringRef value = nullptr;
        GetControlData(control, 0, kControlStaticTextCFStringTag, sizeof value, &value, nullptr);
        CFRef<CFStringRef> owned(value);
        return Utf8(value);
    };
    auto title = [](ControlRef control) {
        CFStringRef value = nullptr;
        CopyControlTitleAsCFString(control, &value);
        CFRef<CFStringRef> owned(value);
        return Utf8(value);
    };
    EXPECT_EQ(data(text), "Static");
    EXPECT_EQ(data(group), "Group");
    EXPECT_EQ(title(button), "Café");

    ShowWindow(mWindow);
    // Radio buttons are addressed by 1-based index within the group; index 3 matches no button and
    // changes nothing.
    ControlUtils::SetRadioButtonText(group, 2, "Second");
    ControlUtils::HideRadioButton(group, 1);
    ControlUtils::SetRadioButtonText(group, 3, "None");  // no such button
    EXPECT_EQ(title(two), "Second");
    EXPECT_FALSE(IsControlVisible(one));
    ControlUtils::ShowRadioButton(group, 1);
    EXPECT_TRUE(IsControlVisible(one));
}

TEST_F(ControlUtilsTest, PicturesAreDrawnIntoTheControlsBounds)
{
    Rect bounds = {10, 20, 30, 120};
    ControlRef icon = nullptr;
    CreateUserPaneControl(mWindow, &bounds, 0, &icon);
    GrafPtr port = GetWindowPort(mWindow);

    // A missing file draws nothing; a found one erases the bounds and then draws the image into
    // them.
    ControlUtils::DrawPNG(port, icon, "missing.png");
    EXPECT_TRUE(toolbox::DrawLog(port).empty());
    ControlUtils::DrawPNG(port, icon, "status.png");
    std::vector<toolbox::DrawOp> log = toolbox::DrawLog(port);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].op, "eraseRect");
    EXPECT_TRUE(EqualRect(&log[0].rect, &bounds));
    EXPECT_EQ(log[1].op, "image");
    EXPECT_TRUE(EqualRect(&log[1].rect, &bounds));

    // Quartz counts y from the bottom: top 10 and height 20 in a 200-high port give y = 200-10-20
    // = 170.
    CGRect mapped = ConvertQDRectToCGRect(port, bounds);  // the port is 200 high
    EXPECT_EQ(mapped.origin.x, 20);
    EXPECT_EQ(mapped.origin.y, 170);
    EXPECT_EQ(mapped.size.width, 100);
    EXPECT_EQ(mapped.size.height, 20);

    toolbox::ClearDrawLog(port);
    // The test bundle's resource map must be open for the picture lookup, and it is closed once
    // the draws are done.
    CFBundleRefNum resources = CFBundleOpenBundleResourceMap(frametest::TestBundle());
    ASSERT_NE(resources, -1);
    // Resource 999 is missing and draws nothing; 128 draws one picture that is logged with
    // status.png.
    ControlUtils::DrawResourcePicture(icon, 999);
    EXPECT_TRUE(toolbox::DrawLog(port).empty());
    ControlUtils::DrawResourcePicture(icon, 128);
    CFBundleCloseBundleResourceMap(frametest::TestBundle(), resources);
    log = toolbox::DrawLog(port);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].op, "picture");
    EXPECT_EQ(log[0].text, "status.png");
    EXPECT_TRUE(EqualRect(&log[0].rect, &bounds));
}

// A popup of options with these display names (null: none).
std::unique_ptr<PPDXPopupControl> Popup(std::initializer_list<std::optional<std::string>> names)
{
    // Item keywords run Option1, Option2 and on; a nullopt name leaves an item without a display
    // name.
    PointerList items;
    int number = 0;
    for (const auto& name : names) {
        auto* item = new _PopupItem;
        item->mKeyword = new CString(("Option" + std::to_string(++number)).c_str());
        if (name) item->mDisplayName = CFStringCreateWithCString(nullptr, name->c_str(), kCFStringEncodingUTF8);
        items.PushBack(item);
    }
    PointerList flags;
    return std::make_unique<PPDXPopupControl>("*Test", CFSTR("Test"), flags, true, false, items, nullptr);
}

std::vector<std::string> MenuTexts(MenuRef menu)
{
    std::vector<std::string> texts;
    // Menu items are counted from 1.
    for (UInt16 item = 1; item <= CountMenuItems(menu); ++item) {
        CFStringRef text = nullptr;
        CopyMenuItemTextAsCFString(menu, item, &text);
        CFRef<CFStringRef> owned(text);
        texts.push_back(Utf8(text));
    }
    return texts;
}

TEST_F(ControlUtilsTest, MenusAreFilledFromPopupOptions)
{
    struct Case
    {
        std::unique_ptr<PPDXPopupControl> popup;
        std::vector<std::string> before;
        int answer;
        std::vector<std::string> after;
    };
    // Names overwrite the menu's items from the first and are appended past its end, and later
    // items are kept, so {A,B,C} over five items leaves 4 and 5. When every option has a name the
    // answer is the index after the last one filled (3 names give 4, none gives 1); an empty or
    // missing name stops filling and answers 0.
    Case cases[] = {
        {Popup({"A", "B", "", "D"}), {"old"}, 0, {"A", "B"}},
        {Popup({"A", std::nullopt, "C"}), {}, 0, {"A"}},
        {Popup({"A", "B", "C"}), {"1", "2", "3", "4", "5"}, 4, {"A", "B", "C", "4", "5"}},
        {Popup({"A", "B"}), {}, 3, {"A", "B"}},
        {Popup({}), {"kept"}, 1, {"kept"}},
    };
    for (Case& c : cases) {
        MenuRef menu = nullptr;
        CreateNewMenu(300, 0, &menu);
        for (const std::string& text : c.before) AppendMenuItemTextWithCFString(menu, Text(text).get(), 0, 0, nullptr);
        EXPECT_EQ(SetupMenuFromPPDControl(*c.popup, menu), c.answer);
        EXPECT_EQ(MenuTexts(menu), c.after);
        ReleaseMenu(menu);
    }
}

TEST_F(ControlUtilsTest, ResetAndEnableOnlyOne)
{
    // A small menu, and one of more items than 16 bits count, as a PPD option may have.
    testsupport::Deadline deadline(testsupport::kSixteenBitLoopSeconds,
                                   "a menu of 65,537 items: filling, enabling or emptying it has turned quadratic, or "
                                   "a 16-bit count has wrapped round and the loop never ends");
    // 65537 is beyond the 65535 that a 16-bit count can hold.
    for (MenuItemIndex count : {3u, 65537u}) {
        MenuRef menu = nullptr;
        CreateNewMenu(301, 0, &menu);
        for (MenuItemIndex item = 1; item <= count; ++item)
            AppendMenuItemTextWithCFString(menu, CFSTR("item"), 0, 0, nullptr);
        // Only item count-1 should remain enabled, so it is checked against the first item and the
        // last.
        EnableOnly1MenuItem(menu, count - 1);
        EXPECT_FALSE(IsMenuItemEnabled(menu, 1)) << count;
        EXPECT_TRUE(IsMenuItemEnabled(menu, count - 1)) << count;
        EXPECT_FALSE(IsMenuItemEnabled(menu, count)) << count;
        // Resetting removes every item, whatever the count.
        resetMenu(menu);
        EXPECT_EQ(CountMenuItems(menu), 0u) << count;
        ReleaseMenu(menu);
    }
    // A null menu is passed to check that resetMenu accepts it.
    resetMenu(nullptr);
}

}  // namespace
