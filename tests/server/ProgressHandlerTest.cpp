// The progress protocol through the shared window handler the panels derive theirs from: a handler's
// reports before and after a cancel, the events it posts and their parameters, what it leaves to
// others, a handler without a window or gone before its events, the captions, the busy indicator
// following the events, and a worker thread reporting while the main thread pumps.
#include "ServerUITestSupport.h"

#include "PanelCommand.h"
#include "ProgressEvent.h"
#include "ProgressHandler.h"
#include "UI_ChasingArrows.h"
#include "WindowProgressHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

namespace {

using namespace server_test;

// Event class the pane handler is built with and the one every window handler in these tests
// listens on; the captured raw events are checked against it.
constexpr UInt32 kPanelClass = 'QvPI';

// The pane's side of the window: every report the handler hands it, the indicator following them,
// and the events of the panel's class that no handler took.
class ProgressWindow
{
public:
    // Creates and shows a document window, then installs Handle for the progress kind of the panel
    // class and HandleCommand for command events, passing this as user data, so the object must
    // stay at one address while the window exists. Carbon calls the most recently installed
    // handler first, so any handler installed on this window later, such as the fixture's
    // PaneHandler, sees each event before these two do.
    ProgressWindow()
    {
        const Rect bounds{100, 100, 300, 500};
        CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window);
        ShowWindow(window);
        static const EventTypeSpec kProgress[] = {{kPanelClass, ProgressEvent::kKind}};
        InstallWindowEventHandler(window, Handle, 1, kProgress, this, nullptr);
        static const EventTypeSpec kCommands[] = {{kEventClassCommand, kEventCommandProcess}};
        InstallWindowEventHandler(window, HandleCommand, 1, kCommands, this, nullptr);
    }

    // One received report, with the indicator's visibility and caption read just after it was
    // applied, and the thread that received it.
    struct Seen
    {
        ProgressEvent event;
        bool visible = false;
        std::string caption;
        std::thread::id thread;
    };

    // A report the handler received.
    void Record(const ProgressEvent& progress)
    {
        // The thread id is kept so the worker test can check that every report was received on the
        // main thread.
        Seen s{progress, false, "", std::this_thread::get_id()};
        // Only tests that emplace arrows get indicator state; otherwise visible stays false and
        // caption stays empty.
        if (arrows) {
            // The report is applied before visibility and caption are read, so each Seen holds the
            // state that report produced.
            arrows->showProgress(progress);
            s.visible = IsControlVisible(arrows->arrows());
            s.caption = ControlText(arrows->captionControl());
        }
        seen.push_back(s);
    }

    WindowRef window = nullptr;
    // The pane takes the 'QvFe' of its own handler's current run and passes any other on.
    const ProgressHandler* handler = nullptr;
    UInt32 run = 0;
    // Count of finish commands that HandleCommand matched to handler and run.
    int finishes = 0;
    std::optional<UI_ChasingArrows> arrows;
    std::vector<Seen> seen;
    // Events of the panel's class the handler left alone: for each that is no progress report, how
    // many reports came before it; and the reports that found no handler.
    std::vector<size_t> othersAfter;
    int unreceived = 0;

private:
    // Without a handler, or for a command from another sender or run, it answers
    // eventNotHandledErr so the command travels on; a match is counted and consumed with noErr.
    static OSStatus HandleCommand(EventHandlerCallRef, EventRef event, void* self)
    {
        auto* w = static_cast<ProgressWindow*>(self);
        if (!w->handler || !IsPanelCommandFrom(event, w->handler, w->run)) return eventNotHandledErr;
        ++w->finishes;
        return noErr;
    }

    // It is reached only after the handlers installed later have passed an event on. An event that
    // still reads as a ProgressEvent therefore found no receiver and counts as unreceived.
    // Anything else of this class and kind records how many reports came before it, which is how
    // the priority test checks order. It always answers eventNotHandledErr.
    static OSStatus Handle(EventHandlerCallRef, EventRef event, void* self)
    {
        auto* w = static_cast<ProgressWindow*>(self);
        ProgressEvent progress;
        if (ProgressEvent::Read(event, progress))
            ++w->unreceived;
        else
            w->othersAfter.push_back(w->seen.size());
        return eventNotHandledErr;
    }
};

// A panel's handler as the panels derive theirs from the shared one: each report it receives goes to
// the pane.
class PaneHandler : public WindowProgressHandler
{
public:
    // Registers with the window under kPanelClass; with a null window the handler is not
    // installed, as the windowless test checks.
    PaneHandler(WindowRef window, ProgressWindow& pane)
        : WindowProgressHandler(window, nullptr, kPanelClass), mPane(pane)
    {
    }
    using WindowProgressHandler::Installed;

protected:
    // Called by the base class for each report it takes from the window; forwards the report to
    // the pane's record.
    void Receive(const ProgressEvent& event) override { mPane.Record(event); }

private:
    // A reference, so the pane must outlive the handler; the fixture declares the pane first, so
    // it is destroyed last.
    ProgressWindow& mPane;
};

// Reduces the seen reports to their kinds so a whole sequence compares in one expectation.
std::vector<UInt32> Kinds(const std::vector<ProgressWindow::Seen>& seen)
{
    std::vector<UInt32> kinds;
    for (const auto& s : seen)
        kinds.push_back(s.event.what);
    return kinds;
}

// Members are built in declaration order. The scope binds the bundle before the window and handler
// exist and is destroyed last, reporting toolbox failures after both are gone. The handler is
// built after the pane, so its window handler is installed later and is consulted before the
// pane's.
class ProgressHandlerTest : public ::testing::Test
{
protected:
    LayerScope scope;
    ProgressWindow pane;
    PaneHandler handler{pane.window, pane};
};

// Selects which of the three progress reports a cancel case makes.
enum class Report
{
    Start,
    Update,
    End
};

struct CancelCase
{
    const char* name;
    Report report;
};

// Lets gtest print a case by its name rather than its bytes.
void PrintTo(const CancelCase& c, std::ostream* out)
{
    *out << c.name;
}

class CancelledReportTest : public ProgressHandlerTest, public ::testing::WithParamInterface<CancelCase>
{
};

// The report made after a cancel answers kProgressCancelled and posts nothing, while an error
// report still gets through. After reset the same report answers noErr and posts, which brings the
// seen count to two.
TEST_P(CancelledReportTest, AnswersCancelledAndPostsNothingUntilReset)
{
    auto report = [&] {
        switch (GetParam().report) {
        case Report::Start:
            return handler.startProgress(kProgressConnecting, nullptr, 0);
        case Report::Update:
            return handler.updateProgress(kProgressGettingFeatures, nullptr, 0);
        case Report::End:
            return handler.endProgress(kProgressServerDone, nullptr, 0);
        }
        // Reached only for a value outside the three enumerators; the function still needs a
        // return on that path.
        return OSStatus(-1);
    };
    handler.user_cancel();
    EXPECT_EQ(report(), kProgressCancelled);
    // Pumps the queue so any event the report had posted would be delivered before seen is
    // checked.
    toolbox::RunUntilIdle();
    EXPECT_TRUE(pane.seen.empty());

    // An error still reaches the window.
    EXPECT_EQ(handler.reportError(42, kProgressProcessingData, nullptr, 0), noErr);
    toolbox::RunUntilIdle();
    ASSERT_EQ(pane.seen.size(), 1u);
    EXPECT_EQ(pane.seen[0].event.what, UInt32(ProgressEvent::kError));

    // Clears the cancel, so the very report that was refused before now goes through.
    handler.reset();
    EXPECT_EQ(report(), noErr);
    toolbox::RunUntilIdle();
    EXPECT_EQ(pane.seen.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Reports, CancelledReportTest,
                         ::testing::Values(CancelCase{"start", Report::Start},
                                           CancelCase{"update", Report::Update},
                                           CancelCase{"end", Report::End}),
                         [](const auto& info) { return std::string(info.param.name); });

// An abort alone is cleared by initProgress. Once the handler is also cancelled, initProgress
// answers kProgressCancelled and both flags stay set. An unreceived count of zero shows that
// nothing was posted at all, not even an event that found no receiver.
TEST_F(ProgressHandlerTest, InitProgressResetsOnlyAHandlerThatIsNotCancelledAndPostsNothing)
{
    handler.abort();
    EXPECT_EQ(handler.initProgress(), noErr);
    EXPECT_FALSE(handler.isAborted());

    handler.user_cancel();
    handler.abort();
    EXPECT_EQ(handler.initProgress(), kProgressCancelled);
    EXPECT_TRUE(handler.isCancelled());
    EXPECT_TRUE(handler.isAborted());
    toolbox::RunUntilIdle();
    EXPECT_TRUE(pane.seen.empty());
    EXPECT_EQ(pane.unreceived, 0);
}

// Without a window the reports answer as usual and nothing is posted; a handler deleted before its
// events are handled receives none of them (they pass on to the window's other handlers).
TEST_F(ProgressHandlerTest, AHandlerWithoutAWindowOrGoneBeforeItsEventsReceivesNothing)
{
    {
        // A null window: the handler reports normally but has nowhere to post.
        PaneHandler windowless(nullptr, pane);
        EXPECT_FALSE(windowless.Installed());
        EXPECT_EQ(windowless.startProgress(kProgressConnecting, nullptr, 0), noErr);
        EXPECT_EQ(windowless.reportError(3, kProgressConnecting, nullptr, 0), noErr);
    }
    // Pumped after the windowless handler is destroyed, so nothing posted by it could still be
    // waiting.
    toolbox::RunUntilIdle();
    EXPECT_TRUE(pane.seen.empty());
    EXPECT_EQ(pane.unreceived, 0);

    // A separate window and pane, so their counters see only the doomed handler's two events.
    ProgressWindow other;
    auto gone = std::make_unique<PaneHandler>(other.window, other);
    EXPECT_TRUE(gone->Installed());
    gone->startProgress(kProgressConnecting, nullptr, 0);
    gone->endProgress(kProgressServerDone, nullptr, 0);
    // Deleting the handler before pumping means its start and end reach only the other pane's
    // Handle, which counts both as unreceived.
    gone.reset();
    toolbox::RunUntilIdle();
    EXPECT_TRUE(other.seen.empty());
    EXPECT_EQ(other.unreceived, 2);
}

TEST_F(ProgressHandlerTest, CaptionsComeFromBidiStringsForTheCodesThatHaveOne)
{
    // Codes 0, 5, 9 and the largest unsigned long have no caption and must give null; the rest map
    // to the listed English text.
    const std::vector<std::pair<unsigned long, const char*>> cases = {
        {0, nullptr},
        {1, "Connecting to the print server..."},
        {2, "Preparing the request..."},
        {3, "Getting the printer's features..."},
        {4, "Processing the server's answer..."},
        {5, nullptr},
        {6, "Stopping..."},
        {7, "Cleaning up..."},
        {8, "Reading the printer's status..."},
        {9, nullptr},
        {0xFFFFFFFFul, nullptr},
    };
    for (const auto& [code, expected] : cases) {
        // Adopt turns a returned caption into a std::string for comparison; a null result is
        // checked directly instead.
        CFStringRef caption = ProgressHandler::getProgressString(code);
        if (expected)
            EXPECT_EQ(panel_test::Adopt(caption), expected) << "code " << code;
        else
            EXPECT_EQ(caption, nullptr) << "code " << code;
    }
}

// Reads the raw events the handler posts: class, kind, command and attributes, typed parameters.
TEST_F(ProgressHandlerTest, EventsCarryTheCommandTheCodeAndAnErrorsCode)
{
    // The fields are read straight from the event, without ProgressEvent::Read, so the posted
    // layout itself is checked.
    struct Raw
    {
        UInt32 eventClass, kind;
        HICommand command;
        EventParamType codeType;
        ByteCount codeSize;
        UInt32 code;
        OSStatus errorStatus;
        UInt32 error;
    };
    std::vector<Raw> raws;
    auto capture = [](EventHandlerCallRef, EventRef event, void* list) -> OSStatus {
        // Zeroed first, so a parameter that is absent leaves 0; that is why non-error events
        // expect an error value of 0.
        Raw raw{GetEventClass(event), GetEventKind(event), {}, 0, 0, 0, 0, 0};
        GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof raw.command, nullptr,
                          &raw.command);
        // Asking with typeWildCard reports the stored type and size, so the test can check that
        // the code is stored as a 4-byte value of the expected type.
        GetEventParameter(event, 'kcod', typeWildCard, &raw.codeType, sizeof raw.code, &raw.codeSize,
                          &raw.code);
        // The status is kept so an absent error parameter can be told apart from one that holds
        // zero.
        raw.errorStatus =
            GetEventParameter(event, 'kerc', typeUInt32, nullptr, sizeof raw.error, nullptr, &raw.error);
        // Answering noErr consumes each event, so neither the pane handler nor the pane sees any
        // of them.
        static_cast<std::vector<Raw>*>(list)->push_back(raw);
        return noErr;
    };
    static const EventTypeSpec kProgress[] = {{kPanelClass, ProgressEvent::kKind}};
    EventHandlerRef first = nullptr;
    // Installed after the fixture's handler, so it is called first and sees the raw events.
    InstallWindowEventHandler(pane.window, capture, 1, kProgress, &raws, &first);

    // The calls are deliberately not in start, update, end order; the expected attributes show
    // that the value follows the method, not the call order.
    handler.startProgress(1, nullptr, 0);
    handler.endProgress(4, nullptr, 0);
    handler.updateProgress(8, nullptr, 0);
    handler.reportError(0x1234, 3, nullptr, 0);
    toolbox::RunUntilIdle();
    RemoveEventHandler(first);

    // Per event: command attributes, code, status of the error parameter, error value. Start gives
    // 100, end 101, update 102 and error 103; only the error carries the error parameter, here
    // 0x1234.
    const std::vector<std::tuple<UInt32, UInt32, OSStatus, UInt32>> expected = {
        {100, 1, eventParameterNotFoundErr, 0},
        {101, 4, eventParameterNotFoundErr, 0},
        {102, 8, eventParameterNotFoundErr, 0},
        {103, 3, noErr, 0x1234},
    };
    ASSERT_EQ(raws.size(), expected.size());
    for (size_t i = 0; i < raws.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(raws[i].eventClass, kPanelClass);
        EXPECT_EQ(raws[i].kind, UInt32('QvTy'));
        EXPECT_EQ(raws[i].command.commandID, UInt32('tApp'));
        EXPECT_EQ(raws[i].command.attributes, std::get<0>(expected[i]));
        EXPECT_EQ(raws[i].codeType, EventParamType('magn'));
        EXPECT_EQ(raws[i].codeSize, 4u);
        EXPECT_EQ(raws[i].code, std::get<1>(expected[i]));
        EXPECT_EQ(raws[i].errorStatus, std::get<2>(expected[i]));
        EXPECT_EQ(raws[i].error, std::get<3>(expected[i]));
    }
}

// A hand-built event of the same class and kind is posted at standard priority before the report.
// The expected order, the report first and the other event second, holds only if the handler's
// event is taken from the queue ahead of it.
TEST_F(ProgressHandlerTest, ProgressOvertakesAnEarlierEventOfStandardPriority)
{
    EventRef ordinary = nullptr;
    CreateEvent(nullptr, kPanelClass, ProgressEvent::kKind, GetCurrentEventTime(), 0, &ordinary);
    // The direct object carries a command that is not a progress report, so ProgressEvent::Read
    // rejects it and the pane logs it in othersAfter.
    HICommand other{0, 'othr', {}};
    SetEventParameter(ordinary, kEventParamDirectObject, typeHICommand, sizeof other, &other);
    EventTargetRef target = GetWindowEventTarget(pane.window);
    // The post target makes the queue dispatch the event to the window rather than to the
    // application target.
    SetEventParameter(ordinary, kEventParamPostTarget, typeEventTargetRef, sizeof target, &target);
    PostEventToQueue(GetMainEventQueue(), ordinary, kEventPriorityStandard);
    // The queue holds its own reference after posting, so this one can be released.
    ReleaseEvent(ordinary);

    handler.startProgress(2, nullptr, 0);
    toolbox::RunUntilIdle();
    ASSERT_EQ(pane.seen.size(), 1u);
    EXPECT_EQ(pane.seen[0].event.what, UInt32(ProgressEvent::kStart));
    // The other command is no progress event: the handler passed it on, and it came second.
    EXPECT_EQ(pane.othersAfter, std::vector<size_t>{1});
}

// CommandLog reads the command, sender and run without consuming the event; postFinished(7) must
// therefore appear once with this handler as sender and run 7.
TEST_F(ProgressHandlerTest, FinishNamesTheHandlerAndTheRun)
{
    CommandLog log(pane.window);
    handler.postFinished(7);
    toolbox::RunUntilIdle();
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].command, UInt32('QvFe'));
    EXPECT_EQ(log.records()[0].sender, &handler);
    EXPECT_EQ(log.records()[0].run, 7u);
}

TEST_F(ProgressHandlerTest, APaneRecognisesOnlyItsOwnFinish)
{
    // A second handler on the same window, used only as a sender that must not match.
    PaneHandler other(pane.window, pane);
    struct Case
    {
        const void* sender;
        UInt32 run;
        bool mine;
    };
    // One finish, posted with run 3 by the fixture's handler, is tested against each case. The
    // table expects run 0 to match as well as 3. Run 4, the other handler and a null sender must
    // not match.
    const Case cases[] = {{&handler, 0, true},
                          {&handler, 3, true},
                          {&handler, 4, false},
                          {&other, 3, false},
                          {nullptr, 3, false}};
    std::vector<bool> answers;
    // The lambda captures state, so it cannot become a handler function pointer. It is passed as
    // user data and called through a capture-free lambda that casts it back as Check.
    auto check = [&](EventHandlerCallRef, EventRef event) {
        for (const Case& c : cases)
            answers.push_back(IsPanelCommandFrom(event, c.sender, c.run));
        return OSStatus(noErr);
    };
    using Check = decltype(check);
    static const EventTypeSpec kCommands[] = {{kEventClassCommand, kEventCommandProcess}};
    EventHandlerRef installed = nullptr;
    InstallWindowEventHandler(
        pane.window,
        [](EventHandlerCallRef call, EventRef event, void* c) {
            return (*static_cast<Check*>(c))(call, event);
        },
        1, kCommands, &check, &installed);
    handler.postFinished(3);
    toolbox::RunUntilIdle();
    RemoveEventHandler(installed);
    // Exactly one round of answers shows that the finish reached the window once.
    ASSERT_EQ(answers.size(), std::size(cases));
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], cases[i].mine) << "case " << i;
}

TEST_F(ProgressHandlerTest, IndicatorFollowsTheEvents)
{
    // Created hidden, with no parent, with a caption control and no initial caption.
    pane.arrows.emplace(pane.window, Rect{10, 10, 40, 210}, false, nullptr, true, nullptr);
    // Six reports whose expected visibility and caption are listed below. End hides the indicator
    // and the next start shows it again.
    handler.startProgress(kProgressConnecting, nullptr, 0);
    handler.updateProgress(kProgressGettingFeatures, nullptr, 0);
    handler.updateProgress(kProgressServerDone, nullptr, 0);
    handler.reportError(9, kProgressProcessingData, nullptr, 0);
    handler.endProgress(kProgressServerDone, nullptr, 0);
    handler.startProgress(kProgressServerDone, nullptr, 0);
    toolbox::RunUntilIdle();

    const std::vector<std::pair<bool, std::string>> expected = {
        {true, "Connecting to the print server..."},
        {true, "Getting the printer's features..."},
        {true, ""}, // code 5 has no caption
        {true, ""}, // an error leaves the indicator as it is
        {false, ""},
        {true, ""}, // a start without a caption keeps the text it had
    };
    ASSERT_EQ(pane.seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(pane.seen[i].visible, expected[i].first) << "event " << i;
        EXPECT_EQ(pane.seen[i].caption, expected[i].second) << "event " << i;
    }
}

// Bounds given to the indicator, whether it is expected to be built, and the expected caption and
// arrow rectangles.
struct LayoutCase
{
    const char* name;
    Rect bounds;
    bool withCaption;
    bool built;
    Rect text;
    Rect arrows;
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChasingArrowsLayoutTest : public ProgressHandlerTest, public ::testing::WithParamInterface<LayoutCase>
{
};

// A bounds height below 16 builds nothing. From 16 up the arrows are 16 by 16 at the right end of
// the top row, and the caption fills the rest. For bounds {20,30,36,230} that gives arrows
// {20,214,36,230} (230 minus 16) and text {20,30,36,214}; a taller box keeps the same row.
TEST_P(ChasingArrowsLayoutTest, OneSixteenPixelRow)
{
    const LayoutCase& c = GetParam();
    ControlRef parent = nullptr;
    const Rect parentBounds{0, 0, 100, 400};
    CreateUserPaneControl(pane.window, &parentBounds, kControlSupportsEmbedding, &parent);
    // The root's child count before construction shows that an unbuilt indicator adds no controls
    // anywhere.
    UInt32 before = 0;
    ControlRef root = nullptr;
    GetRootControl(pane.window, &root);
    CountSubControls(root, &before);
    {
        UI_ChasingArrows arrows(pane.window, c.bounds, true, parent, c.withCaption, CF("Busy").get());
        if (!c.built) {
            EXPECT_EQ(arrows.arrows(), nullptr);
            EXPECT_EQ(arrows.captionControl(), nullptr);
            // On an unbuilt indicator, show and setCaption must create nothing.
            arrows.show();
            arrows.setCaption(CF("x").get(), true);
            UInt32 after = 0;
            CountSubControls(root, &after);
            EXPECT_EQ(after, before);
            UInt32 inParent = 0;
            CountSubControls(parent, &inParent);
            EXPECT_EQ(inParent, 0u);
            // Leaving here destroys the unbuilt indicator; the count after the block applies only
            // to built cases.
            return;
        }
        ASSERT_NE(arrows.arrows(), nullptr);
        EXPECT_EQ(Bounds(arrows.arrows()), c.arrows);
        EXPECT_TRUE(IsControlVisible(arrows.arrows()));
        ControlRef super = nullptr;
        GetSuperControl(arrows.arrows(), &super);
        EXPECT_EQ(super, parent);
        if (c.withCaption) {
            ASSERT_NE(arrows.captionControl(), nullptr);
            EXPECT_EQ(Bounds(arrows.captionControl()), c.text);
            EXPECT_EQ(FontSize(arrows.captionControl()), 10);
            EXPECT_EQ(ControlText(arrows.captionControl()), "Busy");
        } else {
            // Without a caption the arrows take the whole width of the top row, as the case with
            // bounds {20,30,40,230} expects.
            EXPECT_EQ(arrows.captionControl(), nullptr);
        }
        arrows.hide();
        EXPECT_FALSE(IsControlVisible(arrows.arrows()));
    }
    // Read after the block, when the destructor has run.
    UInt32 left = 0;
    CountSubControls(parent, &left);
    EXPECT_EQ(left, 0u); // the destructor disposed of both
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, ChasingArrowsLayoutTest,
    ::testing::Values(
        LayoutCase{"fifteen_high", {20, 30, 35, 230}, true, false, {}, {}},
        LayoutCase{"sixteen_high", {20, 30, 36, 230}, true, true, {20, 30, 36, 214}, {20, 214, 36, 230}},
        LayoutCase{
            "taller_keeps_one_row", {20, 30, 80, 230}, true, true, {20, 30, 36, 214}, {20, 214, 36, 230}},
        LayoutCase{"without_caption", {20, 30, 40, 230}, false, true, {}, {20, 30, 36, 230}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressHandlerTest, IndicatorMadeHiddenStaysHiddenAndEmptyCaptionForNull)
{
    // Created hidden: both controls start invisible and the null caption gives empty text.
    UI_ChasingArrows arrows(pane.window, Rect{0, 0, 16, 100}, false, nullptr, true, nullptr);
    EXPECT_FALSE(IsControlVisible(arrows.arrows()));
    EXPECT_FALSE(IsControlVisible(arrows.captionControl()));
    EXPECT_EQ(ControlText(arrows.captionControl()), "");
    arrows.setCaption(CF("Working").get(), false);
    EXPECT_EQ(ControlText(arrows.captionControl()), "Working");
    // A null caption clears the text back to empty.
    arrows.setCaption(nullptr, true);
    EXPECT_EQ(ControlText(arrows.captionControl()), "");
}

// A worker reports while the main thread pumps; the pane sees the reports in order and knows the
// run is over when its 'QvFe' arrives.
TEST_F(ProgressHandlerTest, WorkerReportsWhileTheMainThreadPumps)
{
    // Setting the handler and the run lets HandleCommand count only this handler's finish for run
    // 1.
    pane.handler = &handler;
    pane.run = 1;
    // The worker posts one start, 50 updates, one end and then the finish, in that order, from its
    // own thread.
    constexpr int kUpdates = 50;
    std::thread worker([this] {
        handler.initProgress();
        handler.startProgress(kProgressConnecting, nullptr, 0);
        for (int i = 0; i < kUpdates; ++i)
            handler.updateProgress(kProgressGettingFeatures, nullptr, i);
        handler.endProgress(kProgressServerDone, nullptr, 0);
        handler.postFinished(1);
    });
    // Pumps the main thread until the finish command arrives or the limit of 30 is reached.
    toolbox::ActionResult finished = toolbox::RunUntilCommand('QvFe', 30);
    // Joined before checking the result, so the worker is done whether or not the finish arrived.
    worker.join();
    ASSERT_TRUE(finished.ok()) << finished.message;
    // Drains anything still queued before the sequence is compared.
    toolbox::RunUntilIdle();

    std::vector<UInt32> expected{ProgressEvent::kStart};
    expected.insert(expected.end(), kUpdates, ProgressEvent::kUpdate);
    expected.push_back(ProgressEvent::kEnd);
    EXPECT_EQ(Kinds(pane.seen), expected);
    for (const ProgressWindow::Seen& seen : pane.seen)
        EXPECT_EQ(seen.thread, std::this_thread::get_id()) << "received on the main thread";
    EXPECT_EQ(pane.finishes, 1);
}

// The user cancels while the worker runs: from then on its progress reports answer 1001 and post
// nothing, its error report and its finish still arrive.
TEST_F(ProgressHandlerTest, CancelSeenByTheWorkerAtItsNextReport)
{
    // Run 2 pairs with postFinished(2) below, so the finish is counted.
    pane.handler = &handler;
    pane.run = 2;
    // The two promises force the order: start is reported, then the main thread cancels, then the
    // worker continues.
    std::promise<void> started, cancelled;
    std::future<void> cancelledSeen = cancelled.get_future();
    std::vector<OSStatus> answers;
    std::thread worker([&] {
        answers.push_back(handler.startProgress(kProgressConnecting, nullptr, 0));
        started.set_value();
        cancelledSeen.wait();
        answers.push_back(handler.updateProgress(kProgressGettingFeatures, nullptr, 0));
        answers.push_back(handler.endProgress(kProgressServerDone, nullptr, 0));
        answers.push_back(handler.reportError(5, kProgressGettingFeatures, nullptr, 0));
        handler.postFinished(2);
    });
    // Waiting for the start report guarantees that it precedes the cancel, so kStart is among the
    // events seen.
    started.get_future().wait();
    handler.user_cancel();
    cancelled.set_value();
    toolbox::ActionResult finished = toolbox::RunUntilCommand('QvFe', 30);
    // The worker is the only thread that fills answers, and joining it makes those writes visible
    // before they are compared.
    worker.join();
    ASSERT_TRUE(finished.ok()) << finished.message;
    toolbox::RunUntilIdle();

    EXPECT_EQ(answers, (std::vector<OSStatus>{noErr, kProgressCancelled, kProgressCancelled, noErr}));
    EXPECT_EQ(Kinds(pane.seen), (std::vector<UInt32>{ProgressEvent::kStart, ProgressEvent::kError}));
}

} // namespace
