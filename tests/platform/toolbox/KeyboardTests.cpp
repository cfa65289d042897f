// Keys: the focus and its events, the key filter, the window's keys, text-input handlers and the
// paste command.
#include "ToolboxTestSupport.h"

#include <string>
#include <vector>

namespace {

using namespace toolboxtest;

std::string TextOf(ControlRef field)
{
    // GetControlData hands back a CFString that the caller must release, as the line after the
    // conversion does.
    CFStringRef text = nullptr;
    GetControlData(field, 0, kControlEditTextCFStringTag, sizeof(text), &text, nullptr);
    // Each UTF-16 unit needs at most 3 UTF-8 bytes, plus one for the terminator. For example,
    // "1.00" needs a 4 × 3 + 1 = 13 byte buffer.
    std::vector<char> buffer(size_t(CFStringGetLength(text)) * 3 + 1);
    CFStringGetCString(text, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8);
    CFRelease(text);
    return buffer.data();
}

// The image-shift pane's numeric filter: digits, backspace, '.' and '-' pass; the rest is blocked.
ControlKeyFilterResult NumericFilter(ControlRef, SInt16*, SInt16* charCode, EventModifiers*)
{
    // The character code is narrowed to a char before the tests. 8 is backspace, and every other
    // key, including arrows and letters, gets the block result.
    char c = char(*charCode);
    return (c >= '0' && c <= '9') || c == 8 || c == '.' || c == '-' ? kControlKeyFilterPassKey
                                                                    : kControlKeyFilterBlockKey;
}

class KeyboardTest : public ToolboxTest
{
protected:
    // Each test starts with two fields: the first has the numeric key filter installed, and the
    // second takes every key.
    void SetUp() override
    {
        ToolboxTest::SetUp();
        window = NewWindow();
        first = EditField(window, Rect{10, 10, 30, 100}, CFSTR("1.00"));
        second = EditField(window, Rect{40, 10, 60, 100}, CFSTR("2.00"));
        ControlKeyFilterUPP filter = NumericFilter;
        SetControlData(first, 0, kControlEditTextKeyFilterTag, sizeof(filter), &filter);
    }
    WindowRef window = nullptr;
    ControlRef first = nullptr, second = nullptr;
};

TEST_F(KeyboardTest, TypingReplacesTheTextKeyByKeyThroughTheKeyFilter)
{
    // Type feeds the keys one at a time, so the filter sees each one. Focusing first selected all
    // of "1.00", so the first passed key replaces it.
    EXPECT_TRUE(toolbox::Type(first, "-1a2.5").ok());
    EXPECT_EQ("-12.5", TextOf(first));  // the letter was blocked
    // Backspace is in the filter's pass set and deletes the last character.
    EXPECT_TRUE(toolbox::PressKey(first, *toolbox::KeyNamed("backspace")).ok());
    EXPECT_EQ("-12.", TextOf(first));
    EXPECT_TRUE(toolbox::PressKey(first, *toolbox::KeyNamed("left")).ok());  // blocked by the filter
    // The second field has no filter, so left moves the caret; x then lands at its start.
    EXPECT_TRUE(toolbox::PressKey(second, *toolbox::KeyNamed("left")).ok());
    EXPECT_TRUE(toolbox::PressKey(second, *toolbox::KeyNamed("x")).ok());
    EXPECT_EQ("x2.00", TextOf(second));  // focusing selected all; left collapsed it to its start
}

struct FocusLog
{
    std::vector<std::pair<ControlRef, ControlPartCode>> events;
};

// Records each focus-part change as a control and part pair. The part starts at 99 so that a
// missing parameter shows up in the log.
OSStatus RecordFocus(EventHandlerCallRef, EventRef event, void* data)
{
    ControlRef control = nullptr;
    ControlPartCode part = 99;
    GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof(control), nullptr, &control);
    GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof(part), nullptr, &part);
    static_cast<FocusLog*>(data)->events.emplace_back(control, part);
    // Returning eventNotHandledErr lets the default focus handling go on and actually move the
    // focus.
    return eventNotHandledErr;
}

TEST_F(KeyboardTest, TabMovesTheFocusWithFocusPartEventsAndSkipsWhatCantTakeIt)
{
    // The third field comes after second in order and is hidden, so tab must pass over it.
    ControlRef hidden = EditField(window, Rect{70, 10, 90, 100});
    SetControlVisibility(hidden, false, false);
    FocusLog log;
    EventTypeSpec type{kEventClassControl, kEventControlSetFocusPart};
    InstallWindowEventHandler(window, RecordFocus, 1, &type, &log, nullptr);

    ASSERT_TRUE(toolbox::Focus(first).ok());
    ASSERT_TRUE(toolbox::PressKey(window, *toolbox::KeyNamed("tab")).ok());
    ControlRef focus = nullptr;
    GetKeyboardFocus(window, &focus);
    EXPECT_EQ(second, focus);
    ASSERT_TRUE(toolbox::PressKey(window, *toolbox::KeyNamed("tab")).ok());  // wraps, skipping the hidden field
    GetKeyboardFocus(window, &focus);
    EXPECT_EQ(first, focus);
    ASSERT_TRUE(toolbox::PressKey(window, *toolbox::KeyNamed("shift-tab")).ok());
    GetKeyboardFocus(window, &focus);
    EXPECT_EQ(second, focus);

    using Event = std::pair<ControlRef, ControlPartCode>;
    // Each move logs the old focus losing its part (kControlFocusNoPart) before the new one gains
    // its edit-text part. The list opens with the single entry from Focus(first).
    EXPECT_EQ((std::vector<Event>{{first, kControlEditTextPart},
                                  {first, kControlFocusNoPart},
                                  {second, kControlEditTextPart},
                                  {second, kControlFocusNoPart},
                                  {first, kControlEditTextPart},
                                  {first, kControlFocusNoPart},
                                  {second, kControlEditTextPart}}),
              log.events);
    // A push button cannot take the keyboard focus, so Focus reports paramErr. A hidden field gets
    // its own status.
    EXPECT_EQ(paramErr, toolbox::Focus(Button(window, Rect{100, 10, 120, 80})).status);
    EXPECT_EQ(errControlHiddenOrDisabled, toolbox::Focus(hidden).status);
}

TEST_F(KeyboardTest, ReturnAndEscapePressTheDefaultAndCancelButtons)
{
    EventLog log;
    Recorder recorder{&log, "w"};
    InstallRecorder(GetWindowEventTarget(window), recorder, {{kEventClassCommand, kEventCommandProcess}});
    // The default and cancel buttons carry commands 'ok  ' and 'not!', which the recorder logs
    // when return and escape press them.
    SetWindowDefaultButton(window, Button(window, Rect{100, 10, 120, 80}, 'ok  '));
    SetWindowCancelButton(window, Button(window, Rect{100, 90, 120, 160}, 'not!'));
    // Return is sent with first focused, yet it reaches the default button instead of being
    // blocked by the field's filter.
    toolbox::PressKey(first, *toolbox::KeyNamed("return"));  // not through the field's filter
    toolbox::PressKey(window, *toolbox::KeyNamed("escape"));
    EXPECT_EQ((std::vector<std::string>{"w cmds 1 ok  ", "w cmds 1 not!"}), log.lines);
}

// A text-input handler that sees each key before the field does. It takes lowercase letters and
// command-key combinations with a beep and passes the rest so the field inserts them.
OSStatus SwallowLettersAndBeep(EventHandlerCallRef, EventRef event, void*)
{
    UniChar c = 0;
    // Only one UniChar is read, since the buffer size is sizeof(c).
    GetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, nullptr, sizeof(c), nullptr, &c);
    EventRef raw = nullptr;
    UInt32 modifiers = 0;
    GetEventParameter(event, kEventParamTextInputSendKeyboardEvent, typeEventRef, nullptr, sizeof(raw), nullptr, &raw);
    // The modifiers come from the raw keyboard event carried inside the text-input event, not from
    // the text-input event itself.
    GetEventParameter(raw, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(modifiers), nullptr, &modifiers);
    if ((c >= 'a' && c <= 'z') || (modifiers & cmdKey)) {
        SysBeep(5);
        return noErr;
    }
    return eventNotHandledErr;
}

TEST_F(KeyboardTest, TextInputHandlersSeeEveryKeyFirst)
{
    EventTypeSpec type{kEventClassTextInput, kEventTextInputUnicodeForKeyEvent};
    InstallControlEventHandler(second, SwallowLettersAndBeep, 1, &type, nullptr, nullptr);
    // a and b are taken with a beep, while 1 and 2 are passed on and inserted, which gives "12"
    // and two beeps.
    toolbox::Type(second, "a1b2");
    EXPECT_EQ("12", TextOf(second));
    EXPECT_EQ(2, toolbox::BeepCount());
    ScrapRef scrap = nullptr;
    GetCurrentScrap(&scrap);
    // The scrap is given one byte of text, "9", so that an unblocked paste would change the field.
    PutScrapFlavor(scrap, kScrapFlavorTypeText, 0, 1, "9");
    // Cmd-v also reaches the handler first. The command modifier makes it beep and take the key,
    // so nothing is pasted and the beep count reaches 3.
    toolbox::PressKey(second, *toolbox::KeyNamed("cmd-v"));
    EXPECT_EQ("12", TextOf(second));
    EXPECT_EQ(3, toolbox::BeepCount());
}

// A field holds no more than its 16-bit selection reaches: a key or a paste that would take it
// past 32,767 characters beeps and puts nothing in (else the caret would stick at 32,767 and
// further keys land there, backwards).
TEST_F(KeyboardTest, AFieldTakesNoTextPast32767Characters)
{
    // 32,766 characters, one short of the limit.
    const std::string almost(32766, '7');
    ASSERT_TRUE(toolbox::Paste(second, almost).ok());
    // "1" reaches 32,767; "2" would pass it and beeps; backspace drops back to 32,766; "3" reaches
    // 32,767 again; "4" beeps. That gives two beeps and almost + "3".
    for (const char* key : {"1", "2", "backspace", "3", "4"})
        ASSERT_TRUE(toolbox::PressKey(second, *toolbox::KeyNamed(key)).ok()) << key;
    // Only the length is streamed on failure, so a mismatch does not print 32K characters.
    EXPECT_TRUE(TextOf(second) == almost + "3") << TextOf(second).size();
    EXPECT_EQ(2, toolbox::BeepCount());
    // At 32,768 characters the paste alone is past the limit, so it is refused with a third beep
    // and the text stays as it was.
    ASSERT_TRUE(toolbox::Paste(second, almost + "12").ok());
    EXPECT_TRUE(TextOf(second) == almost + "3") << TextOf(second).size();
    EXPECT_EQ(3, toolbox::BeepCount());
}

TEST_F(KeyboardTest, PastingPutsTheTextOnTheScrapAndSendsThePasteCommand)
{
    // Paste is not filtered by the key filter: the unhandled paste command replaces first's
    // selection whole.
    EXPECT_TRUE(toolbox::Paste(first, "7.25").ok());
    EXPECT_EQ("7.25", TextOf(first));  // unhandled: the field replaced its selection, filter or not

    // A static is used because the captureless lambda handler can't capture a local.
    static std::string pasted;
    EventTypeSpec type{kEventClassCommand, kEventCommandProcess};
    InstallWindowEventHandler(window,
                              [](EventHandlerCallRef, EventRef event, void*) {
                                  HICommand command{};
                                  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr,
                                                    sizeof(command), nullptr, &command);
                                  // Only the paste command is taken; other commands are passed on.
                                  if (command.commandID != kHICommandPaste) return OSStatus(eventNotHandledErr);
                                  ScrapRef scrap = nullptr;
                                  GetCurrentScrap(&scrap);
                                  char bytes[64] = {};
                                  Size size = sizeof(bytes);
                                  // The size goes in as the buffer's capacity and comes out as the
                                  // number of bytes copied, which here is 30.
                                  GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, bytes);
                                  pasted.assign(bytes, size_t(size));
                                  return OSStatus(noErr);
                              },
                              1, &type, nullptr, nullptr);
    EXPECT_TRUE(toolbox::Paste(second, "123456789012345678901234567890").ok());
    EXPECT_EQ("123456789012345678901234567890", pasted);
    // Because the handler returned noErr, the field's own paste never ran.
    EXPECT_EQ("2.00", TextOf(second));  // the handler took the command

    ScrapRef scrap = nullptr;
    GetCurrentScrap(&scrap);
    char small[4];
    Size size = sizeof(small);
    // The scrap holds 30 bytes, but asking with a 4-byte buffer still succeeds and copies only 4.
    EXPECT_EQ(noErr, GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, small));
    EXPECT_EQ(4, size);  // never more than the caller's buffer
    ClearCurrentScrap();
    // After the clear, the text flavor is gone, and even its size lookup reports noTypeErr.
    EXPECT_EQ(noTypeErr, GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size));
}

TEST(KeyNames, TheHostsKeyWords)
{
    // Named keys map to character codes: tab gives 9 and down gives 31. A prefix such as shift- or
    // cmd- sets the modifiers.
    EXPECT_EQ(9, toolbox::KeyNamed("tab")->character);
    EXPECT_EQ(shiftKey, toolbox::KeyNamed("shift-tab")->modifiers);
    EXPECT_EQ(cmdKey, toolbox::KeyNamed("cmd-v")->modifiers);
    EXPECT_EQ(31, toolbox::KeyNamed("down")->character);
    // A name of one UTF-8 character gives its single code point, not its first byte.
    EXPECT_EQ(0xE9, toolbox::KeyNamed("\xC3\xA9")->character);
    // Names made of several characters that are not known words, and the empty name, give no key.
    EXPECT_FALSE(toolbox::KeyNamed("ab").has_value());
    EXPECT_FALSE(toolbox::KeyNamed("").has_value());
}

}  // namespace
