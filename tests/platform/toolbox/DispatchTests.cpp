// The contract of event dispatch: newest handler first, -9874 passes on to the next handler and
// then to the containing target (control, embedders, window, application), CallNextEventHandler.
#include "ToolboxTestSupport.h"

#include <cstring>

namespace {

using namespace toolboxtest;

// The event class used by every test event.
constexpr UInt32 kTestClass = 'test';

// Every test gets a window with the chain outer > inner > button, so dispatch to the button can
// climb through two embedders.
class DispatchTest : public ToolboxTest
{
protected:
    void SetUp() override
    {
        ToolboxTest::SetUp();
        window = NewWindow();
        outer = UserPane(window, Rect{0, 0, 100, 100});
        inner = UserPane(window, Rect{10, 10, 90, 90}, outer);
        button = Button(window, Rect{20, 20, 40, 80}, 0, inner);
    }

    // Creates an event of kTestClass, kind 1, sends it to the target and releases it. It returns
    // the status that dispatch ended with.
    OSStatus Send(EventTargetRef target)
    {
        EventRef event = nullptr;
        CreateEvent(nullptr, kTestClass, 1, GetCurrentEventTime(), 0, &event);
        OSStatus status = SendEventToEventTarget(event, target);
        ReleaseEvent(event);
        return status;
    }

    WindowRef window = nullptr;
    ControlRef outer = nullptr, inner = nullptr, button = nullptr;
    // The log that all the recorders write to, in the order they run.
    EventLog log;
};

TEST_F(DispatchTest, PassedEventsClimbFromControlThroughEmbeddersToWindowAndApplication)
{
    std::vector<EventTypeSpec> types{{kTestClass, 1}};
    Recorder app{&log, "app"}, win{&log, "window"}, outerRec{&log, "outer"}, innerRec{&log, "inner"},
        first{&log, "button-first"}, second{&log, "button-second"};
    InstallRecorder(GetApplicationEventTarget(), app, types);
    InstallRecorder(GetWindowEventTarget(window), win, types);
    InstallRecorder(GetControlEventTarget(outer), outerRec, types);
    InstallRecorder(GetControlEventTarget(inner), innerRec, types);
    InstallRecorder(GetControlEventTarget(button), first, types);
    // The second handler on the button is installed last, so it runs before the first.
    InstallRecorder(GetControlEventTarget(button), second, types);

    // No handler claims the event, so dispatch climbs all the way to the application and returns
    // eventNotHandledErr.
    EXPECT_EQ(eventNotHandledErr, Send(GetControlEventTarget(button)));
    EXPECT_EQ((std::vector<std::string>{"button-second test 1", "button-first test 1", "inner test 1",
                                        "outer test 1", "window test 1", "app test 1"}),
              log.lines);
}

TEST_F(DispatchTest, AnyOtherAnswerEndsTheDispatchAtThatHandler)
{
    struct Case
    {
        const char* stopper;
        OSStatus answer;
        size_t handlersRun;
    };
    // Inner answering noErr stops after the button and inner: 2 handlers. Window: 4. Outer
    // answering paramErr: 3, and that status is returned to the sender.
    for (const Case& c : {Case{"inner", noErr, 2}, Case{"window", noErr, 4}, Case{"outer", paramErr, 3}}) {
        // The toolbox is reset and SetUp run again, so each case starts with a fresh window and
        // controls and no handlers left from the previous case.
        toolbox::ResetToolbox();
        SetUp();
        std::vector<EventTypeSpec> types{{kTestClass, 1}};
        Recorder recorders[] = {{&log, "button"}, {&log, "inner"}, {&log, "outer"}, {&log, "window"}, {&log, "app"}};
        // Only the recorder named by the case gets the stopping answer.
        for (auto& r : recorders)
            if (r.who == c.stopper) r.answer = c.answer;
        InstallRecorder(GetControlEventTarget(button), recorders[0], types);
        InstallRecorder(GetControlEventTarget(inner), recorders[1], types);
        InstallRecorder(GetControlEventTarget(outer), recorders[2], types);
        InstallRecorder(GetWindowEventTarget(window), recorders[3], types);
        InstallRecorder(GetApplicationEventTarget(), recorders[4], types);
        EXPECT_EQ(c.answer, Send(GetControlEventTarget(button))) << c.stopper;
        EXPECT_EQ(c.handlersRun, log.lines.size()) << c.stopper;
        // The log is cleared so the next case counts only its own handlers.
        log.lines.clear();
    }
}

TEST_F(DispatchTest, HandlersOnlySeeTheirTypesAndRemovedHandlersStayQuiet)
{
    Recorder other{&log, "other"}, wanted{&log, "wanted"};
    // This handler listens for kind 2 only, so the kind-1 event sent below never reaches it.
    InstallRecorder(GetControlEventTarget(button), other, {{kTestClass, 2}});
    EventHandlerRef ref = nullptr;
    EventTypeSpec type{kTestClass, 1};
    ASSERT_EQ(noErr, InstallEventHandler(GetControlEventTarget(button), RecordEvent, 1, &type, &wanted, &ref));
    Send(GetControlEventTarget(button));
    EXPECT_EQ(std::vector<std::string>{"wanted test 1"}, log.lines);

    EXPECT_EQ(noErr, RemoveEventHandler(ref));
    // Removing the handler a second time returns paramErr.
    EXPECT_EQ(paramErr, RemoveEventHandler(ref));  // twice: refused, nothing else removed
    log.lines.clear();
    // After removal, the event reaches no handler, so nothing is logged.
    Send(GetControlEventTarget(button));
    EXPECT_TRUE(log.lines.empty());
}

// A handler that calls the rest of the chain first and answers what it answered.
OSStatus CallNextThenLog(EventHandlerCallRef call, EventRef event, void* data)
{
    // The handler's data is the fixture's EventLog.
    auto* log = static_cast<EventLog*>(data);
    log->lines.push_back("before");
    // Runs the rest of the chain, which here includes the window's recorder, and gets back the
    // status it ended with.
    OSStatus rest = CallNextEventHandler(call, event);
    log->lines.push_back("after " + std::to_string(rest));
    // Passes whatever the rest answered. Sending therefore returns this status, not the window's
    // noErr.
    return eventNotHandledErr;
}

TEST_F(DispatchTest, CallNextEventHandlerRunsTheRestOnceAndItsCallersAnswerIsFinal)
{
    Recorder win{&log, "window", noErr};
    InstallRecorder(GetWindowEventTarget(window), win, {{kTestClass, 1}});
    EventTypeSpec type{kTestClass, 1};
    ASSERT_EQ(noErr, InstallEventHandler(GetControlEventTarget(button), CallNextThenLog, 1, &type, &log, nullptr));
    EXPECT_EQ(eventNotHandledErr, Send(GetControlEventTarget(button)));
    // The window handler runs exactly once, inside CallNextEventHandler, and its noErr appears as
    // "after 0".
    EXPECT_EQ((std::vector<std::string>{"before", "window test 1", "after 0"}), log.lines);
}

TEST_F(DispatchTest, DisposingAWindowRemovesItsHandlersAndItsControlsHandlers)
{
    EventHandlerRef windowHandler = nullptr, buttonHandler = nullptr;
    EventTypeSpec type{kTestClass, 1};
    Recorder rec{&log, "x"};
    InstallEventHandler(GetWindowEventTarget(window), RecordEvent, 1, &type, &rec, &windowHandler);
    InstallEventHandler(GetControlEventTarget(button), RecordEvent, 1, &type, &rec, &buttonHandler);
    // Disposing the window also disposes its controls and the handlers installed on both.
    DisposeWindow(window);
    EXPECT_FALSE(IsValidWindowPtr(window));
    EXPECT_FALSE(IsValidControlHandle(button));
    // The handlers went with the window, so removing them now returns paramErr.
    EXPECT_EQ(paramErr, RemoveEventHandler(windowHandler));
    EXPECT_EQ(paramErr, RemoveEventHandler(buttonHandler));
    // Sending a null event returns paramErr.
    EXPECT_EQ(paramErr, SendEventToEventTarget(nullptr, GetControlEventTarget(button)));
}

TEST(EventParameters, TypedAccessAndItsErrors)
{
    EventRef event = nullptr;
    // The event time 12.5 and the user-event attribute are read back at the end.
    ASSERT_EQ(noErr, CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 12.5, kEventAttributeUserEvent,
                                 &event));
    HICommand command{0, 'QvFe', {nullptr, 0}};
    ASSERT_EQ(noErr, SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command));
    UInt32 code = 7;
    ASSERT_EQ(noErr, SetEventParameter(event, 'kcod', typeUInt32, sizeof(code), &code));

    HICommand read{};
    EXPECT_EQ(noErr, GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(read), nullptr, &read));
    EXPECT_EQ(UInt32('QvFe'), read.commandID);
    ControlRef control = nullptr;
    // The parameter was stored as an HICommand, and asking for it as a ControlRef fails to coerce.
    EXPECT_EQ(errAECoercionFail,
              GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof(control), nullptr, &control));
    EventParamType actual = 0;
    ByteCount size = 0;
    UInt32 value = 0;
    // typeWildCard returns the stored type and byte count along with the value.
    EXPECT_EQ(noErr, GetEventParameter(event, 'kcod', typeWildCard, &actual, sizeof(value), &size, &value));
    EXPECT_EQ(UInt32(typeUInt32), actual);
    EXPECT_EQ(7u, value);
    UInt16 tooSmall = 0;
    // A 2-byte buffer cannot hold the stored 4-byte value, so the read returns
    // errDataSizeMismatch.
    EXPECT_EQ(errDataSizeMismatch, GetEventParameter(event, 'kcod', typeUInt32, nullptr, sizeof(tooSmall), nullptr, &tooSmall));
    // No parameter has this name, so the read returns eventParameterNotFoundErr.
    EXPECT_EQ(eventParameterNotFoundErr, GetEventParameter(event, 'none', typeUInt32, nullptr, 4, nullptr, &value));
    EXPECT_EQ(12.5, GetEventTime(event));
    EXPECT_EQ(UInt32(kEventAttributeUserEvent), GetEventAttributes(event));
    ReleaseEvent(event);
}

// A pointer put into a 32-bit parameter would lose its upper half: fixed-size types take exactly
// their size, and a pointer travels as typeVoidPtr.
TEST(EventParameters, FixedSizeTypesTakeExactlyTheirSize)
{
    EventRef event = nullptr;
    ASSERT_EQ(noErr, CreateEvent(nullptr, 'JRmm', 1, 0, kEventAttributeNone, &event));
    UInt32 word = 0x01020304;
    ASSERT_EQ(noErr, SetEventParameter(event, 'mmOb', typeSInt32, sizeof(word), &word));

    void* object = &word;
    // Fixed-size types accept only their exact size, and typeVoidPtr takes exactly sizeof(void*).
    // Unicode text and unknown custom types accept any size.
    const struct
    {
        const char* what;
        EventParamType type;
        ByteCount size;
        OSStatus status;
    } cases[] = {
        {"pointer in a long", typeSInt32, sizeof(object), paramErr},
        {"pointer in a magnitude", typeUInt32, sizeof(object), paramErr},
        {"two bytes in a long", typeSInt32, 2, paramErr},
        {"pointer in a short", typeSInt16, sizeof(object), paramErr},
        {"long in a part code", typeControlPartCode, 4, paramErr},
        {"two bytes in a Boolean", typeBoolean, 2, paramErr},
        {"half a pointer", typeVoidPtr, 4, paramErr},
        {"half a window", typeWindowRef, 4, paramErr},
        {"short command", typeHICommand, 8, paramErr},
        {"pointer as typeVoidPtr", typeVoidPtr, sizeof(object), noErr},
        {"text of any length", typeUnicodeText, 6, noErr},
        {"custom type of any size", 'cust', 3, noErr},
    };
    for (const auto& c : cases) {
        // The buffer is as large as an HICommand, so every case reads within it. It starts with
        // the pointer's bytes.
        UInt8 bytes[sizeof(HICommand)] = {};
        std::memcpy(bytes, &object, sizeof(object));
        EXPECT_EQ(c.status, SetEventParameter(event, 'test', c.type, c.size, bytes)) << c.what;
    }
    // A refused set leaves the parameter as it was.
    EXPECT_EQ(paramErr, SetEventParameter(event, 'mmOb', typeSInt32, sizeof(object), &object));
    UInt32 read = 0;
    EXPECT_EQ(noErr, GetEventParameter(event, 'mmOb', typeSInt32, nullptr, sizeof(read), nullptr, &read));
    // The refused pointer-sized set left the original 32-bit word in place.
    EXPECT_EQ(word, read);

    // The same parameter name accepts a new type, and the pointer travels at full width as
    // typeVoidPtr.
    ASSERT_EQ(noErr, SetEventParameter(event, 'mmOb', typeVoidPtr, sizeof(object), &object));
    void* back = nullptr;
    ByteCount size = 0;
    EXPECT_EQ(noErr, GetEventParameter(event, 'mmOb', typeVoidPtr, nullptr, sizeof(back), &size, &back));
    EXPECT_EQ(object, back);
    // The reported size is the full pointer width.
    EXPECT_EQ(sizeof(void*), size);
    ReleaseEvent(event);
}

}  // namespace
