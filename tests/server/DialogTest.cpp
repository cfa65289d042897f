// The modal dialog base, the alerts and the two-way dialog on the headless toolbox: which alert
// window a parent and an explanation choose, a second alert while a sheet is open, the flags, the
// answers by key and button, what is not built or not shown, and the two-way dialog's validation
// with its alerts.
#include "ServerUITestSupport.h"

#include "UI_QalAlert.h"
#include "UI_TwoWayCommDialog.h"

#include "PDE/PDEBundle.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace server_test;
using toolbox::AlertAnswer;

// What a test saw of the window of one modal loop turn.
struct Seen
{
    // Kept so a test can later check that the alert's window was destroyed, or compare it with the
    // window of a later turn.
    WindowRef window = nullptr;
    WindowClass windowClass = 0;
    WindowRef sheetParent = nullptr;
    std::string title;
    std::string message, explanation; // 'alrt' 1 and 2 ("<none>" when absent)
    // Read only from a control that was found, so a missing control gives 0; the flag table
    // expects 11 where a small-font flag is set and 0 otherwise.
    SInt16 messageSize = 0, explanationSize = 0;
    std::string ok, cancel; // button titles
    bool cancelVisible = false;
    bool visible = false;
};

// Takes a snapshot inside the modal turn, because TellUser destroys its window before returning
// and nothing could be read from it afterwards.
Seen Look(WindowRef window)
{
    Seen seen;
    seen.window = window;
    seen.windowClass = ClassOf(window);
    seen.sheetParent = SheetParent(window);
    seen.title = WindowTitle(window);
    ControlRef message = Control(window, 'alrt', 1);
    ControlRef explanation = Control(window, 'alrt', 2);
    seen.message = ControlText(message);
    seen.explanation = ControlText(explanation);
    seen.messageSize = message ? FontSize(message) : 0;
    seen.explanationSize = explanation ? FontSize(explanation) : 0;
    ControlRef ok = Control(window, 'ok  ', 0);
    ControlRef cancel = Control(window, 'canc', 0);
    seen.ok = ControlText(ok);
    seen.cancel = ControlText(cancel);
    // False when the window has no 'canc' control at all, as well as when it is hidden.
    seen.cancelVisible = cancel && IsControlVisible(cancel);
    seen.visible = IsWindowVisible(window);
    return seen;
}

// One turn that looks at the window and then plays the step.
ModalScript::Step LookThen(Seen& seen, ModalScript::Step step)
{
    // The lambda captures seen by reference, so the Seen must stay alive and in place until the
    // script has run this turn.
    return Inspect([&seen](WindowRef window) { seen = Look(window); }, std::move(step));
}

// Declared in this order, the scope is built before the print dialog and destroyed after it;
// printDialog is the document window that the tests use as the sheet parent.
class DialogTest : public ::testing::Test
{
protected:
    LayerScope scope;
    panel_test::Dialog printDialog{Rect{0, 0, 200, 525}};
};

// The kinds of parent an alert can be given: none, the document window, or a sheet or sheet alert
// already shown on it.
enum class Parent
{
    None,
    Document,
    Sheet,
    SheetAlert
};

struct AlertWindowCase
{
    const char* name;
    Parent parent;
    bool explanation;
    WindowClass expectedClass;
    bool onParent; // shown as a sheet on the parent
};

// Makes gtest print the case's name instead of the struct's raw bytes.
void PrintTo(const AlertWindowCase& c, std::ostream* out)
{
    *out << c.name;
}

class AlertWindowTest : public DialogTest, public ::testing::WithParamInterface<AlertWindowCase>
{
};

TEST_P(AlertWindowTest, ParentAndExplanationChooseTheWindow)
{
    const AlertWindowCase& c = GetParam();
    WindowRef parent = nullptr;
    if (c.parent == Parent::Document) parent = printDialog.window;
    // Shows a sheet on the print dialog so that the alert's parent is itself a sheet; the table
    // expects such an alert to fall back to a movable modal window with no sheet parent.
    if (c.parent == Parent::Sheet || c.parent == Parent::SheetAlert) {
        const Rect bounds{0, 0, 100, 300};
        CreateNewWindow(c.parent == Parent::Sheet ? kSheetWindowClass : kSheetAlertWindowClass,
                        kWindowNoAttributes, &bounds, &parent);
        ASSERT_EQ(ShowSheetWindow(parent, printDialog.window), noErr);
    }
    Seen seen;
    // A single turn: snapshot the alert, then answer OK.
    ModalScript script({LookThen(seen, Answer(AlertAnswer::OK))});
    const OSType answer = UI_QalAlert::TellUser(
        CF("The message").get(), c.explanation ? CF("Why").get() : nullptr, 0, parent, nullptr, nullptr);
    EXPECT_EQ(answer, OSType(kDialogResultOK));
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(seen.windowClass, c.expectedClass);
    EXPECT_EQ(seen.sheetParent, c.onParent ? parent : nullptr);
    EXPECT_TRUE(seen.visible);
    EXPECT_EQ(seen.message, "The message");
    EXPECT_EQ(seen.explanation, c.explanation ? "Why" : "<none>");
    EXPECT_EQ(seen.ok, "OK");
    EXPECT_EQ(seen.cancel, "Cancel");
    // The snapshot's window pointer must be invalid by now.
    EXPECT_FALSE(IsValidWindowPtr(seen.window)); // destroyed before TellUser returned
}

// Only a document window as parent gives a sheet alert attached to it; no parent or a sheet parent
// gives a movable modal window, with or without an explanation.
INSTANTIATE_TEST_SUITE_P(
    Windows, AlertWindowTest,
    ::testing::Values(
        AlertWindowCase{"no_parent_one_line", Parent::None, false, kMovableModalWindowClass, false},
        AlertWindowCase{"no_parent_two_lines", Parent::None, true, kMovableModalWindowClass, false},
        AlertWindowCase{"window_parent_one_line", Parent::Document, false, kSheetAlertWindowClass, true},
        AlertWindowCase{"window_parent_two_lines", Parent::Document, true, kSheetAlertWindowClass, true},
        AlertWindowCase{"sheet_parent_one_line", Parent::Sheet, false, kMovableModalWindowClass, false},
        AlertWindowCase{"sheet_parent_two_lines", Parent::Sheet, true, kMovableModalWindowClass, false},
        AlertWindowCase{"sheet_alert_parent", Parent::SheetAlert, true, kMovableModalWindowClass, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A second alert for a dialog that shows one as a sheet already (the other panel's, or an error
// that came while the first was open): one sheet a window, so the second is a window of its own,
// in front; the user sees both and answers the second, then the first.
TEST_F(DialogTest, ASecondAlertWhileTheFirstSheetIsOpenIsAWindowOfItsOwn)
{
    Seen first, second, firstAgain;
    std::vector<bool> firstVisibleDuringSecond;
    OSType secondAnswer = 0;
    ModalScript script({
        Inspect([&](WindowRef w) { first = Look(w); },
                [&](const toolbox::ModalContext&) {
                    // Runs nested inside the first alert's modal turn, and its own loop uses the
                    // script's second step; returning true lets the outer loop carry on with the
                    // third step. Flags 0x1 hide its Cancel button, which is checked below.
                    secondAnswer = UI_QalAlert::TellUser(CF("Second").get(), CF("Why two").get(), 0x1,
                                                         printDialog.window, nullptr, nullptr);
                    return true;
                }),
        Inspect(
            [&](WindowRef w) {
                second = Look(w);
                firstVisibleDuringSecond.push_back(IsWindowVisible(first.window));
            },
            Answer(AlertAnswer::OK)),
        LookThen(firstAgain, Answer(AlertAnswer::Cancel)),
    });
    // The outer alert is answered Cancel only by the third step, after the nested alert has
    // returned.
    EXPECT_EQ(UI_QalAlert::TellUser(CF("First").get(), CF("Why one").get(), 0, printDialog.window, nullptr,
                                    nullptr),
              OSType(kDialogResultCancel));
    EXPECT_EQ(secondAnswer, OSType(kDialogResultOK));
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(toolbox::Failures().empty());

    EXPECT_EQ(first.windowClass, WindowClass(kSheetAlertWindowClass));
    EXPECT_EQ(first.sheetParent, printDialog.window);
    EXPECT_TRUE(first.visible);
    // The same alert in its window form, shown in front while the sheet stays.
    EXPECT_EQ(second.windowClass, WindowClass(kMovableModalWindowClass));
    EXPECT_EQ(second.sheetParent, nullptr);
    EXPECT_TRUE(second.visible);
    EXPECT_EQ(second.message, "Second");
    EXPECT_EQ(second.explanation, "Why two");
    EXPECT_FALSE(second.cancelVisible);
    // Exactly one look was taken during the second alert, and in it the first sheet was still
    // visible.
    EXPECT_EQ(firstVisibleDuringSecond, std::vector<bool>{true});
    EXPECT_EQ(firstAgain.window, first.window);
    EXPECT_TRUE(firstAgain.visible);
    EXPECT_EQ(firstAgain.message, "First");
    // Both were answered where a user could see them.
    std::vector<toolbox::ModalWindowRecord> answered = toolbox::ModalWindows();
    // Listed in the order they were answered: the nested alert first, then the outer one.
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_EQ(answered[0].texts, (std::vector<std::string>{"Second", "Why two"}));
    EXPECT_EQ(answered[1].texts, (std::vector<std::string>{"First", "Why one"}));
}

// As the table shows, 0x1 hides Cancel, 0x100 sets the message to size 11 and 0x200 sets the
// explanation to size 11; 0x202 looks the same as 0x200.
struct FlagsCase
{
    const char* name;
    unsigned long flags;
    bool cancelVisible;
    SInt16 messageSize, explanationSize;
};

void PrintTo(const FlagsCase& c, std::ostream* out)
{
    *out << c.name;
}

class AlertFlagsTest : public DialogTest, public ::testing::WithParamInterface<FlagsCase>
{
};

TEST_P(AlertFlagsTest, HideCancelAndSetTheSmallSystemFont)
{
    const FlagsCase& c = GetParam();
    Seen seen;
    // Return answers the alert, so every row expects OK whether or not Cancel is shown.
    ModalScript script({LookThen(seen, Press("return"))});
    EXPECT_EQ(UI_QalAlert::TellUser(CF("Message").get(), CF("Explanation").get(), c.flags, printDialog.window,
                                    nullptr, nullptr),
              OSType(kDialogResultOK));
    EXPECT_EQ(seen.cancelVisible, c.cancelVisible);
    EXPECT_EQ(seen.messageSize, c.messageSize);
    EXPECT_EQ(seen.explanationSize, c.explanationSize);
}

INSTANTIATE_TEST_SUITE_P(Flags, AlertFlagsTest,
                         ::testing::Values(FlagsCase{"none", 0, true, 0, 0},
                                           FlagsCase{"ok_only", 0x1, false, 0, 0},
                                           FlagsCase{"small_message", 0x100, true, 11, 0},
                                           FlagsCase{"small_explanation", 0x200, true, 0, 11},
                                           FlagsCase{"refusal_flags", 0x202, true, 0, 11},
                                           FlagsCase{"all", 0x301, false, 11, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AnswerCase
{
    const char* name;
    unsigned long flags;
    bool key; // a key, else the answer of the modal driver
    const char* keyName;
    AlertAnswer answer;
    OSType expected;
};

void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class AlertAnswerTest : public DialogTest, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(AlertAnswerTest, ReturnAndEscapePressTheButtons)
{
    const AnswerCase& c = GetParam();
    ModalScript script({c.key ? Press(c.keyName) : Answer(c.answer)});
    // The C-string overload with no parent, so the alert is a window of its own.
    EXPECT_EQ(UI_QalAlert::TellUser("Message", "Explanation", c.flags, nullptr), c.expected);
    EXPECT_TRUE(script.finished());
}

// For key rows the answer field goes unused: escape gives Cancel even though the row lists OK.
// With Cancel hidden (0x1), return still gives OK.
INSTANTIATE_TEST_SUITE_P(
    Answers, AlertAnswerTest,
    ::testing::Values(AnswerCase{"return", 0, true, "return", AlertAnswer::OK, kDialogResultOK},
                      AnswerCase{"enter", 0, true, "enter", AlertAnswer::OK, kDialogResultOK},
                      AnswerCase{"escape", 0, true, "escape", AlertAnswer::OK, kDialogResultCancel},
                      AnswerCase{"ok_button", 0, false, "", AlertAnswer::OK, kDialogResultOK},
                      AnswerCase{"cancel_button", 0, false, "", AlertAnswer::Cancel, kDialogResultCancel},
                      AnswerCase{"return_ok_only", 0x1, true, "return", AlertAnswer::OK, kDialogResultOK}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, GivenButtonTitlesReplaceTheStandardOnes)
{
    Seen seen;
    ModalScript script({LookThen(seen, Answer(AlertAnswer::Cancel))});
    EXPECT_EQ(UI_QalAlert::TellUser(CF("Delete?").get(), CF("It can't be undone.").get(), 0, nullptr,
                                    CF("Delete").get(), CF("Keep").get()),
              OSType(kDialogResultCancel));
    EXPECT_EQ(seen.ok, "Delete");
    EXPECT_EQ(seen.cancel, "Keep");

    // The shorter overload takes the message, flags, parent and an OK title; Cancel keeps its
    // standard title and no explanation control is built.
    ModalScript oneLine({LookThen(seen, Answer(AlertAnswer::OK))});
    EXPECT_EQ(UI_QalAlert::TellUser(CF("Done.").get(), 0, nullptr, CF("Fine").get()),
              OSType(kDialogResultOK));
    EXPECT_EQ(seen.ok, "Fine");
    EXPECT_EQ(seen.cancel, "Cancel");
    EXPECT_EQ(seen.explanation, "<none>");
}

TEST_F(DialogTest, AnAlertThatIsNotBuiltAnswersCancShowingNothing)
{
    // An empty script records any window shown, so windows() staying empty proves no alert
    // appeared.
    ModalScript nothing({});
    // A null message in either overload means the alert is not built: TellUser answers NotReady
    // without entering a loop, with or without a parent.
    EXPECT_EQ(UI_QalAlert::TellUser(static_cast<CFStringRef>(nullptr), CF("Why").get(), 0, nullptr, nullptr,
                                    nullptr),
              OSType(kDialogResultNotReady));
    EXPECT_EQ(UI_QalAlert::TellUser(static_cast<const char*>(nullptr), "Why", 0, nullptr),
              OSType(kDialogResultNotReady));
    EXPECT_EQ(UI_QalAlert::TellUser(static_cast<const char*>(nullptr), 0, printDialog.window),
              OSType(kDialogResultNotReady));
    // With the bundle set to null, even a valid message is not built.
    PDEBundle::InitBundle(nullptr);
    EXPECT_EQ(UI_QalAlert::TellUser("Message", 0, nullptr), OSType(kDialogResultNotReady));
    EXPECT_TRUE(nothing.windows().empty());
}

TEST_F(DialogTest, TheAlertKeepsItsOwnReferencesToTheTexts)
{
    platform::CFRef<CFStringRef> message = CF("Message");
    platform::CFRef<CFStringRef> explanation = CF("Explanation");
    const CFIndex before = CFGetRetainCount(message.get());
    {
        // While the alert exists, the message's retain count rises above the caller's count; after
        // the alert goes out of scope, both texts are back to it.
        UI_QalAlert alert(message.get(), explanation.get(), 0, nullptr, nullptr, nullptr);
        EXPECT_TRUE(alert.ready());
        EXPECT_GT(CFGetRetainCount(message.get()), before);
    }
    EXPECT_EQ(CFGetRetainCount(message.get()), before);
    EXPECT_EQ(CFGetRetainCount(explanation.get()), before);
}

TEST_F(DialogTest, ALoopNobodyAnswersEndsAsCancelled)
{
    ModalScript nobody({});
    // With no step to answer it, the loop ends as Cancel and leaves one recorded failure.
    EXPECT_EQ(UI_QalAlert::TellUser("Message", 0, nullptr), OSType(kDialogResultCancel));
    EXPECT_EQ(toolbox::Failures().size(), 1u);
    // That failure is expected here, so the records are cleared after counting it.
    toolbox::ClearRecords();
}

// A dialog whose validation answers in turn from a list.
class ScriptedDialog : public UI_DialogWait
{
public:
    // Builds the window from the "AlertUI" definitions under the given window name and installs
    // the event handler in the constructor, before any test can show it.
    explicit ScriptedDialog(std::vector<int> answers, WindowRef parent = nullptr,
                            CFStringRef windowName = CFSTR("One Line"))
        : UI_DialogWait(parent), mAnswers(std::move(answers))
    {
        createWindow(CFSTR("AlertUI"), windowName);
        installEventHandler(window());
    }
    // Counts each call and answers from the front of the list: per the case table below, 1 accepts
    // (OK), -1 cancels and 0 keeps the dialog open.
    int validateInput() override
    {
        ++calls;
        // An exhausted or empty list accepts.
        if (mAnswers.empty()) return 1;
        int answer = mAnswers.front();
        mAnswers.erase(mAnswers.begin());
        return answer;
    }
    int calls = 0;

private:
    std::vector<int> mAnswers;
};

TEST_F(DialogTest, ValidationKeepsTheDialogOpenAcceptsOrCancels)
{
    struct Case
    {
        std::vector<int> answers;
        OSType result;
    };
    // For example, {0, 0, 1}: the first two returns are refused with the dialog left open, and the
    // third gives OK, so validateInput runs three times.
    const Case cases[] = {{{1}, kDialogResultOK},
                          {{-1}, kDialogResultCancel},
                          {{0, 0, 1}, kDialogResultOK},
                          {{0, -1}, kDialogResultCancel}};
    for (const Case& c : cases) {
        ScriptedDialog dialog(c.answers);
        ASSERT_NE(dialog.window(), nullptr);
        // A second install on the same window still returns noErr.
        EXPECT_EQ(dialog.installEventHandler(dialog.window()), noErr); // once only
        std::vector<bool> openBetween;
        std::vector<ModalScript::Step> steps;
        // One return press per scripted answer, each turn first recording whether the dialog was
        // still visible.
        for (size_t i = 0; i < c.answers.size(); ++i)
            steps.push_back(
                Inspect([&](WindowRef w) { openBetween.push_back(IsWindowVisible(w)); }, Press("return")));
        ModalScript script(steps);
        dialog.show();
        dialog.waitForUser();
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_EQ(dialog.calls, int(c.answers.size()));
        EXPECT_EQ(openBetween, std::vector<bool>(c.answers.size(), true));
        // Once the loop ends, the dialog is hidden and no longer busy.
        EXPECT_FALSE(IsWindowVisible(dialog.window()));
        EXPECT_FALSE(dialog.isBusy());
    }
}

// A sheet the parent refuses (it holds one already) is not on the screen: no loop runs for it,
// which only a driver that answers blind could end.
TEST_F(DialogTest, ADialogThatIsNotShownGetsNoLoop)
{
    // The first sheet takes the print dialog; the second, on the same parent, is refused and stays
    // hidden.
    ScriptedDialog open({}, printDialog.window, CFSTR("One Line Sheet"));
    open.show();
    ASSERT_TRUE(IsWindowVisible(open.window()));
    ScriptedDialog refused({}, printDialog.window, CFSTR("One Line Sheet"));
    refused.show();
    ASSERT_FALSE(IsWindowVisible(refused.window()));
    ModalScript nobody({});
    // Returns at once with NotReady: with nobody's script empty, a loop would have recorded a
    // window or a failure.
    refused.waitForUser();
    EXPECT_EQ(refused.result(), OSType(kDialogResultNotReady));
    EXPECT_FALSE(refused.isBusy());
    EXPECT_TRUE(nobody.windows().empty());
    EXPECT_TRUE(toolbox::Failures().empty());
}

TEST_F(DialogTest, ValidateAddressAcceptsLettersDigitsHyphensAndDots)
{
    // The cases show that only ASCII letters, digits, hyphens and dots pass, that the empty string
    // passes, and that a UTF-8 é, any whitespace, a colon, an underscore, a semicolon or a slash
    // fails.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"printserver", true},  {"print-server.example.com", true},
        {"10.20.30.40", true},  {"", true},
        {"A-1.b-2", true},      {"host:631", false},
        {"two words", false},   {"under_score", false},
        {" leading", false},    {"tab\there", false},
        {"caf\xC3\xA9", false}, {"semi;colon", false},
        {"slash/path", false},  {"new\nline", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(UI_TwoWayCommDialog::validateAddress(text), valid) << text;
    // A null pointer is refused, unlike the empty string.
    EXPECT_FALSE(UI_TwoWayCommDialog::validateAddress(nullptr));
}

TEST_F(DialogTest, TwoWayDialogShowsThePrinterAndTheAddressWithTheFocusOnTheField)
{
    struct Fields
    {
        std::string title, name, address, caption, help, prompt, result, label;
        SInt16 helpSize = 0, resultSize = 0;
        WindowClass windowClass = 0;
        bool addressFocused = false;
    } fields;
    // Reads the controls by signature: 'paed' is the address field, and the focus check compares
    // the keyboard focus with that field.
    auto look = [&](WindowRef w) {
        fields.title = WindowTitle(w);
        fields.name = ControlText(Control(w, 'pnam', 0));
        fields.address = ControlText(Control(w, 'paed', 0));
        fields.caption = ControlText(Control(w, 'pncp', 0));
        fields.label = ControlText(Control(w, 'pacp', 0));
        fields.help = ControlText(Control(w, 'pdcp', 0));
        fields.prompt = ControlText(Control(w, 'ptit', 0));
        fields.result = ControlText(Control(w, 'pres', 0));
        fields.helpSize = FontSize(Control(w, 'pdcp', 0));
        fields.resultSize = FontSize(Control(w, 'pres', 0));
        fields.windowClass = ClassOf(w);
        ControlRef focus = nullptr;
        GetKeyboardFocus(w, &focus);
        fields.addressFocused = focus == Control(w, 'paed', 0);
    };
    ModalScript script({Inspect(look, Press("escape"))});
    // Escape cancels, so false is expected and the output buffer must keep its contents.
    char out[256] = "untouched";
    EXPECT_FALSE(UI_TwoWayCommDialog::ShowTwoWayCommDialog("ps.local", CF("Office Korvo").get(), out,
                                                           printDialog.window, false));
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(fields.title, "Two-Way Communication");
    EXPECT_EQ(fields.name, "Office Korvo");
    EXPECT_EQ(fields.address, "ps.local");
    EXPECT_EQ(fields.caption, "Printer:");
    EXPECT_EQ(fields.label, "Printer address:");
    EXPECT_EQ(fields.prompt, "Enter the address of the print server for this printer.");
    EXPECT_EQ(fields.help, "A host name or an address made of numbers and dots.");
    EXPECT_EQ(fields.result, "Without an address the panel shows only what the printer description holds.");
    EXPECT_EQ(fields.helpSize, 11);
    EXPECT_EQ(fields.resultSize, 11);
    EXPECT_EQ(fields.windowClass, WindowClass(kMovableModalWindowClass));
    EXPECT_TRUE(fields.addressFocused);
}

// One turn that focuses the address field and presses backspace; it reports success only if both
// actions succeed. The cases that use it expect the prefilled "ps.local" to end up as an empty
// address.
ModalScript::Step ClearField()
{
    return [](const toolbox::ModalContext& context) {
        ControlRef field = Control(context.window, 'paed', 0);
        return toolbox::Focus(field).ok() && toolbox::PressKey(field, *toolbox::KeyNamed("backspace")).ok();
    };
}

struct EntryCase
{
    const char* name;
    const char* prefill;
    bool allowEmpty;
    // A plain function pointer, so the table's capture-less lambdas convert to it; it is given the
    // test's alerts vector so that its LookThen steps can fill it.
    std::vector<ModalScript::Step> (*steps)(std::vector<Seen>& alerts);
    bool accepted;
    const char* out;
    std::vector<std::string> alertMessages;
    // The number of beeps expected during the whole dialog.
    int beeps;
};

void PrintTo(const EntryCase& c, std::ostream* out)
{
    *out << c.name;
}

class TwoWayEntryTest : public DialogTest, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(TwoWayEntryTest, OKWithTheAddressTheValidationAllows)
{
    const EntryCase& c = GetParam();
    std::vector<Seen> alerts;
    // The steps hold references into alerts, so the vector must not grow after c.steps returns.
    ModalScript script(c.steps(alerts));
    char out[256] = "untouched";
    EXPECT_EQ(UI_TwoWayCommDialog::ShowTwoWayCommDialog(c.prefill, CF("Office").get(), out,
                                                        printDialog.window, c.allowEmpty),
              c.accepted);
    EXPECT_TRUE(script.finished());
    EXPECT_STREQ(out, c.out);
    EXPECT_EQ(toolbox::BeepCount(), c.beeps);
    ASSERT_EQ(alerts.size(), c.alertMessages.size());
    for (size_t i = 0; i < alerts.size(); ++i) {
        EXPECT_EQ(alerts[i].message, c.alertMessages[i]);
        EXPECT_EQ(alerts[i].explanation, "Check the printer address, then press OK.");
        EXPECT_EQ(alerts[i].explanationSize, 11); // flags 0x202
        EXPECT_EQ(alerts[i].messageSize, 0);
        EXPECT_TRUE(alerts[i].cancelVisible);
        EXPECT_EQ(alerts[i].windowClass, WindowClass(kSheetAlertWindowClass));
        // Each validation alert is a sheet on the two-way dialog itself, not on the print dialog
        // behind it.
        EXPECT_NE(alerts[i].sheetParent, nullptr); // on the dialog
        EXPECT_NE(alerts[i].sheetParent, printDialog.window);
    }
}

// The alert message when the typed address fails validateAddress.
const char* const kInvalid = "The address may hold only letters, digits, hyphens and dots.";
// The alert message when the address is empty and an empty address is not allowed; the dialog also
// beeps once.
const char* const kNotSet = "The print server's address is not set or the server does not answer.";

INSTANTIATE_TEST_SUITE_P(
    Entries, TwoWayEntryTest,
    ::testing::Values(
        EntryCase{
            "typed_address",
            "",
            false,
            [](std::vector<Seen>&) {
                // Types into the empty field; return accepts, and the text is copied to out.
                return std::vector<ModalScript::Step>{TypeInto('paed', "printer-7.local"), Press("return")};
            },
            true,
            "printer-7.local",
            {},
            0},
        EntryCase{"prefilled_address",
                  "10.1.2.3",
                  false,
                  [](std::vector<Seen>&) { return std::vector<ModalScript::Step>{Press("return")}; },
                  true,
                  "10.1.2.3",
                  {},
                  0},
        EntryCase{"invalid_then_ok_in_alert_then_fixed",
                  "",
                  false,
                  [](std::vector<Seen>& alerts) {
                      // Sized before LookThen takes a reference to alerts[0], so that reference
                      // stays valid while the script runs.
                      alerts.resize(1);
                      return std::vector<ModalScript::Step>{TypeInto('paed', "bad host"), Press("return"),
                                                            LookThen(alerts[0], Answer(AlertAnswer::OK)),
                                                            TypeInto('paed', "good.host"), Press("return")};
                  },
                  true,
                  "good.host",
                  {kInvalid},
                  0},
        EntryCase{"invalid_then_cancel_in_alert",
                  "",
                  false,
                  [](std::vector<Seen>& alerts) {
                      alerts.resize(1);
                      // Cancel in the alert cancels the whole dialog: the result is false and out
                      // is left alone.
                      return std::vector<ModalScript::Step>{TypeInto('paed', "host_1"), Press("return"),
                                                            LookThen(alerts[0], Answer(AlertAnswer::Cancel))};
                  },
                  false,
                  "untouched",
                  {kInvalid},
                  0},
        EntryCase{"empty_refused_beeps",
                  "ps.local",
                  false,
                  [](std::vector<Seen>& alerts) {
                      alerts.resize(1);
                      // After OK in the alert the dialog stays open with the field empty, so
                      // escape is needed to end it.
                      return std::vector<ModalScript::Step>{ClearField(), Press("return"),
                                                            LookThen(alerts[0], Answer(AlertAnswer::OK)),
                                                            Press("escape")};
                  },
                  false,
                  "untouched",
                  {kNotSet},
                  1},
        EntryCase{"empty_allowed",
                  "ps.local",
                  true,
                  [](std::vector<Seen>&) {
                      // With allowEmpty set, the cleared field is accepted and out becomes the
                      // empty string.
                      return std::vector<ModalScript::Step>{ClearField(), Press("return")};
                  },
                  true,
                  "",
                  {},
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, AddressesAreCutAt255Characters)
{
    const std::string longAddress(300, 'a');
    // The prefill is 300 characters, and return accepts it unchanged.
    ModalScript script({Press("return")});
    char out[256] = "";
    EXPECT_TRUE(UI_TwoWayCommDialog::ShowTwoWayCommDialog(longAddress.c_str(), nullptr, out, nullptr, false));
    // Only 255 characters are copied, leaving room for the terminator in the 256-byte buffer; a
    // null name and a null parent still show the dialog.
    EXPECT_EQ(std::string(out), std::string(255, 'a'));
}

TEST_F(DialogTest, TwoWayDialogThatCantRunAnswersFalseShowingNothing)
{
    ModalScript nothing({});
    // With a null output buffer, the dialog answers false and no window is shown.
    EXPECT_FALSE(UI_TwoWayCommDialog::ShowTwoWayCommDialog("ps.local", nullptr, nullptr, nullptr, false));
    // With the bundle set to null, even a valid buffer gets false, and the buffer keeps its
    // contents.
    PDEBundle::InitBundle(nullptr);
    char out[256] = "untouched";
    EXPECT_FALSE(UI_TwoWayCommDialog::ShowTwoWayCommDialog("ps.local", nullptr, out, nullptr, false));
    EXPECT_STREQ(out, "untouched");
    EXPECT_TRUE(nothing.windows().empty());
}

} // namespace
