// Windows (bounds, the slide of a dialog, activation) and what drawing records: controls and
// user panes on update, pictures sized from their headers, CoreGraphics rectangles mapped back
// to the port, and the fixed text metrics.
#include "ToolboxTestSupport.h"

#include "TestSupport.h"

#include <cstring>
#include <functional>

namespace {

using namespace toolboxtest;

// Adds nothing to ToolboxTest, so each test below runs inside that fixture's setup and teardown
// unchanged.
class WindowAndDrawingTest : public ToolboxTest
{
};

// The window is walked upward in steps of 4 while the next top stays above 60, so the last move
// lands between 61 and 64. The structure region must follow the content, and the height must not
// change.
TEST_F(WindowAndDrawingTest, TheDialogSlideStopsWithTheContentTopBetween61And64)
{
    struct Case
    {
        // The content top the window is created at.
        SInt16 top;
        // The content top the slide must end at.
        SInt16 finalTop;
    };
    // Traced: from 100 the moves go 99, 95, … 63 and stop before 59. From 62 there is one move, to
    // 61. From 61 the first candidate, 60, already fails the loop test, so nothing moves.
    for (const Case& c : {Case{100, 63}, Case{62, 61}, Case{61, 61}}) {
        Rect bounds{c.top, 50, SInt16(c.top + 200), 550};
        WindowRef window = nullptr;
        ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window));
        Rect content;
        GetWindowBounds(window, kWindowContentRgn, &content);
        // The walk starts one above the content top read back from the window; the false asks
        // MoveWindow not to bring the window to the front on each move.
        for (SInt16 t = SInt16(content.top - 1); t > 60; t = SInt16(t - 4)) MoveWindow(window, content.left, t, false);
        GetWindowBounds(window, kWindowContentRgn, &content);
        Rect structure;
        GetWindowBounds(window, kWindowStructureRgn, &structure);
        EXPECT_EQ(c.finalTop, content.top) << c.top;
        EXPECT_EQ(200, content.bottom - content.top) << c.top;
        // The structure region must begin exactly one title bar above the content.
        EXPECT_EQ(content.top - kWindowTitleBarHeight, structure.top) << c.top;
        DisposeWindow(window);
    }
    // Checked after every window here is disposed of: the screen bitmap's right edge is the fixed
    // screen width.
    BitMap screen;
    GetQDGlobalsScreenBits(&screen);
    EXPECT_EQ(kScreenWidth, screen.bounds.right);
}

// The kind numbers in the log are Carbon's: 5 is kEventWindowActivated and 6 is
// kEventWindowDeactivated. Showing b deactivates a and activates b, selecting a reverses that, and
// hiding a hands activation back to b. Each time, the window losing activation logs before the one
// gaining it.
TEST_F(WindowAndDrawingTest, TheFrontWindowIsActiveAndTheChangeIsAnnounced)
{
    // Both recorders share one log, so the order between the two windows' events is kept.
    EventLog log;
    Recorder first{&log, "first"}, second{&log, "second"};
    std::vector<EventTypeSpec> types{{kEventClassWindow, kEventWindowActivated},
                                     {kEventClassWindow, kEventWindowDeactivated}};
    WindowRef a = NewWindow();
    InstallRecorder(GetWindowEventTarget(a), first, types);
    Rect bounds{0, 0, 50, 50};
    WindowRef b = nullptr;
    // Carbon creates this window hidden, so b takes part only once ShowWindow makes it visible.
    CreateNewWindow(kDocumentWindowClass, 0, &bounds, &b);
    InstallRecorder(GetWindowEventTarget(b), second, types);
    ShowWindow(b);
    SelectWindow(a);
    HideWindow(a);
    EXPECT_EQ((std::vector<std::string>{"first wind 6", "second wind 5", "second wind 6", "first wind 5",
                                        "first wind 6", "second wind 5"}),
              log.lines);
    EXPECT_TRUE(IsWindowActive(b));
}

// User pane draw procedure. It paints the pane's own bounds with the focus highlight brush at
// depth 32 on a colour device, so the log records a paintRect that carries that brush.
void DrawPane(ControlRef pane, ControlPartCode)
{
    Rect r;
    GetControlBounds(pane, &r);
    SetThemePen(kThemeBrushFocusHighlight, 32, true);
    PaintRect(&r);
}

// One update pass must record the user pane as a control, then what its draw procedure paints, and
// nothing for the invisible button. A second pass with nothing changed must record nothing, and so
// must an explicit Draw1Control of the hidden button.
TEST_F(WindowAndDrawingTest, UpdatesDrawVisibleControlsAndCallUserPaneDrawProcedures)
{
    WindowRef window = NewWindow();
    ControlRef pane = UserPane(window, Rect{10, 10, 50, 50});
    SetID(pane, 'Line', 4);
    ControlUserPaneDrawUPP draw = DrawPane;
    // The procedure is handed over as the bytes of the pointer itself; part 0 means the whole
    // control.
    SetControlData(pane, 0, kControlUserPaneDrawProcTag, sizeof(draw), &draw);
    ControlRef hidden = Button(window, Rect{60, 10, 80, 80});
    SetID(hidden, 'hide', 1);
    // The button is made invisible without a redraw, and must still be left out of the update.
    SetControlVisibility(hidden, false, false);
    toolbox::RunUntilIdle();

    auto log = toolbox::DrawLog(GetWindowPort(window));
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ("control", log[0].op);
    // Logged control text is the signature in quotes, then the id, then the control kind in quotes
    // (here the user pane's kind).
    EXPECT_EQ("'Line' 4 'upan'", log[0].text);
    EXPECT_EQ("paintRect", log[1].op);
    EXPECT_EQ(kThemeBrushFocusHighlight, log[1].brush);
    EXPECT_EQ(0x3000, log[1].color.red);

    toolbox::ClearDrawLog(GetWindowPort(window));
    EXPECT_EQ(0, toolbox::RunUntilIdle());
    EXPECT_TRUE(toolbox::DrawLog(GetWindowPort(window)).empty());  // nothing changed, nothing drawn
    Draw1Control(hidden);
    EXPECT_TRUE(toolbox::DrawLog(GetWindowPort(window)).empty());
}

// Drawing and ShownTexts go through the controls each container shows, kept as controls are
// made hidden, shown, hidden, embedded elsewhere and disposed of: always what a walk of the whole
// tree finds seen, in embedding order.
TEST_F(WindowAndDrawingTest, DrawingAndShownTextsFollowShowingHidingEmbeddingAndDisposing)
{
    // a and b are the two top-level containers; the static texts and the placard are embedded in
    // them.
    WindowRef window = NewWindow();
    ControlRef a = UserPane(window, Rect{10, 10, 100, 200});
    ControlRef b = UserPane(window, Rect{110, 10, 200, 200});
    SetID(a, 'pane', 1);
    SetID(b, 'pane', 2);
    SInt32 made = 0;
    // Each text is made in the window and then embedded in the given container, so a later text
    // lands after earlier ones in that container.
    const auto text = [&](CFStringRef name, ControlRef container) {
        Rect bounds{20, 20, 40, 100};
        ControlRef control = nullptr;
        EXPECT_EQ(noErr, CreateStaticTextControl(window, &bounds, name, nullptr, &control));
        SetID(control, 'text', ++made);
        EXPECT_EQ(noErr, EmbedControl(control, container));
        return control;
    };
    ControlRef one = text(CFSTR("one"), a), two = text(CFSTR("two"), a), three = text(CFSTR("three"), b);
    // A placard made hidden, which says its title.
    Rect bounds{50, 20, 70, 100};
    // The Pascal title is empty (length byte 0), and the false makes the placard invisible from
    // the start. Its title is set afterwards as a CFString.
    ControlRef four = NewControl(window, &bounds, reinterpret_cast<ConstStr255Param>("\0"), false, 0, 0, 0,
                                 kControlPlacardProc, 0);
    SetControlTitleWithCFString(four, CFSTR("four"));
    SetID(four, 'plac', 4);
    // Embedded after one and two, so once shown it comes between two and b's contents.
    ASSERT_EQ(noErr, EmbedControl(four, a));

    // Each step has a name, makes one change, and lists the shown texts expected after it, in tree
    // order.
    const struct
    {
        const char* step;
        std::function<void()> change;
        std::vector<std::string> texts;
    } steps[] = {
        {"as made", [] {}, {"one", "two", "three"}},
        {"the placard shown", [&] { ShowControl(four); }, {"one", "two", "four", "three"}},
        {"a text hidden", [&] { HideControl(two); }, {"one", "four", "three"}},
        {"its container hidden", [&] { HideControl(a); }, {"three"}},
        {"the hidden text moved and shown, its old container shown",
         [&] {
             // Moving two into b puts it after three, so its text comes last once shown.
             EmbedControl(two, b);
             ShowControl(two);
             ShowControl(a);
         },
         {"one", "four", "three", "two"}},
        {"a text disposed of", [&] { DisposeControl(three); }, {"one", "four", "two"}},
        {"a text embedded again where it is, so last", [&] { EmbedControl(one, a); }, {"four", "one", "two"}},
        {"a container hidden and shown", [&] { HideControl(b); ShowControl(b); }, {"four", "one", "two"}},
    };
    // The steps run in order on the same controls, so each one starts from the state the previous
    // one left.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.change();
        std::vector<std::string> texts;
        for (const toolbox::ShownText& shown : toolbox::ShownTexts(window))
            texts.push_back(shown.text);
        EXPECT_EQ(texts, step.texts);
        // What the whole tree has seen, drawn in its order.
        std::vector<std::string> seen;
        // Builds the expected draw record from the snapshot: one entry per visible control, in
        // snapshot order, in the same quoted form the draw log uses for controls.
        for (const toolbox::ControlSnapshot& control : toolbox::Snapshot(window))
            if (control.visible)
                seen.push_back("'" + Code(control.id.signature) + "' " + std::to_string(control.id.id) + " '" +
                               Code(control.kind) + "'");
        toolbox::ClearDrawLog(GetWindowPort(window));
        DrawControls(window);
        std::vector<std::string> drawn;
        for (const auto& op : toolbox::DrawLog(GetWindowPort(window)))
            if (op.op == "control") drawn.push_back(op.text);
        // Drawing must visit exactly the visible controls, containers included, in snapshot order.
        EXPECT_EQ(drawn, seen);
    }
}

// A minimal PNG header (signature and IHDR) and TIFF files of both byte orders.
std::string PngBytes(UInt32 width, UInt32 height)
{
    // The eight signature bytes, the big-endian chunk length 13 and the IHDR type make 16 bytes.
    // The count is given explicitly because the literal holds NUL bytes that would otherwise end
    // it.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (UInt32 v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b += char((v >> shift) & 0xFF);
    // Bit depth 8, colour type 6 and three zero method bytes finish the 13-byte IHDR body, giving
    // 29 bytes in all.
    return b + std::string("\x08\x06\0\0\0", 5);
}

// Builds a TIFF header and one directory of two entries in the chosen byte order. That is 8 header
// bytes, a 2-byte count, two 12-byte entries and a 4-byte next-directory offset, 38 bytes in all.
std::string TiffBytes(bool little, UInt16 width, UInt32 height)
{
    // Writes two bytes, low byte first when little is set and high byte first otherwise; 0x0102
    // gives 02 01 or 01 02.
    auto u16 = [&](UInt16 v) { return little ? std::string{char(v & 0xFF), char(v >> 8)} : std::string{char(v >> 8), char(v & 0xFF)}; };
    auto u32 = [&](UInt32 v) {
        return little ? u16(UInt16(v & 0xFFFF)) + u16(UInt16(v >> 16)) : u16(UInt16(v >> 16)) + u16(UInt16(v & 0xFFFF));
    };
    // The byte-order mark, followed by 42 in that order: 2A 00 after II, 00 2A after MM.
    std::string b = little ? std::string("II*\0", 4) : std::string("MM\0*", 4);
    b += u32(8) + u16(2);
    // Tag, type 3, count 1, then the value in the first two bytes of the four-byte value field,
    // padded with zeros.
    b += u16(256) + u16(3) + u32(1) + u16(width) + u16(0);  // ImageWidth, SHORT
    b += u16(257) + u16(4) + u32(1) + u32(height);          // ImageLength, LONG
    return b + u32(0);
}

// Returns a new handle holding the NUL-terminated file URL, which the caller disposes of. The path
// is copied unescaped, so callers must escape spaces themselves.
Handle UrlHandle(const std::string& path)
{
    std::string url = "file://" + path;
    Handle h = NewHandle(Size(url.size() + 1));
    std::memcpy(*h, url.c_str(), url.size() + 1);
    return h;
}

// Each file is opened through a file URL. The importer must find a handler only for the
// well-formed PNG and TIFF headers, report their pixel size as natural bounds, and record a
// picture drawn at the rectangle it was given.
TEST_F(WindowAndDrawingTest, PicturesReportTheirNaturalSizeAndRecordTheirDrawing)
{
    testsupport::TempDir dir;
    struct Case
    {
        const char* file;
        std::string bytes;
        OSStatus status;
        SInt16 width, height;
    };
    // The truncated TIFF keeps 12 bytes: the 8-byte header, the entry count and only the first two
    // bytes of the first entry, so no size can be read from it.
    const Case cases[] = {
        {"portrait_f.tif", TiffBytes(false, 85, 110), noErr, 85, 110},
        {"landscape f.tif", TiffBytes(true, 110, 85), noErr, 110, 85},
        {"green_status_bubble.png", PngBytes(16, 16), noErr, 16, 16},
        {"notes.txt", "hello", cantFindHandler, 0, 0},
        {"truncated.tif", TiffBytes(true, 1, 1).substr(0, 12), cantFindHandler, 0, 0},
    };
    WindowRef window = NewWindow();
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(dir.file(c.file), c.bytes));
        std::string path = dir.file(c.file);
        // Each pass replaces the first remaining space, and the inserted %20 contains none, so the
        // loop ends; "landscape f.tif" becomes "landscape%20f.tif".
        for (size_t at; (at = path.find(' ')) != std::string::npos;) path.replace(at, 1, "%20");
        Handle url = UrlHandle(path);
        ComponentInstance importer = nullptr;
        EXPECT_EQ(c.status, GetGraphicsImporterForDataRef(url, 'url ', &importer)) << c.file;
        DisposeHandle(url);
        if (c.status != noErr) continue;
        Rect natural;
        GraphicsImportGetNaturalBounds(importer, &natural);
        EXPECT_EQ(c.width, natural.right) << c.file;
        EXPECT_EQ(c.height, natural.bottom) << c.file;
        // The picture is placed at top 10, left 20 at its natural size; the portrait TIFF, 85 by
        // 110, gets {10, 20, 120, 105}.
        Rect place{10, 20, SInt16(10 + c.height), SInt16(20 + c.width)};
        GraphicsImportSetBoundsRect(importer, &place);
        GraphicsImportSetGWorld(importer, GetWindowPort(window), nullptr);
        GraphicsImportSetGraphicsMode(importer, graphicsModeStraightAlpha, nullptr);
        GraphicsImportDraw(importer);
        CloseComponent(importer);
        // The log is not cleared between cases, so only its last entry belongs to this draw.
        auto drawn = toolbox::DrawLog(GetWindowPort(window)).back();
        EXPECT_EQ("picture", drawn.op);
        EXPECT_EQ(c.file, drawn.text);
        EXPECT_EQ(place.bottom, drawn.rect.bottom);
        // 256 is the value of graphicsModeStraightAlpha, the mode set above.
        EXPECT_EQ(256, drawn.mode);
    }
    // A file that was never written gives fnfErr rather than cantFindHandler.
    Handle missing = UrlHandle(dir.file("absent.tif"));
    ComponentInstance importer = nullptr;
    EXPECT_EQ(fnfErr, GetGraphicsImporterForDataRef(missing, 'url ', &importer));
    DisposeHandle(missing);
}

// A PNG is decoded for its size and drawn with a rectangle flipped into CoreGraphics' bottom-up
// space, then a fill is drawn under a flipped CTM. Both records must land on the same QuickDraw
// rectangle of the port.
TEST_F(WindowAndDrawingTest, CoreGraphicsRectanglesMapBackToThePort)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.file("red_status_bubble.png"), PngBytes(12, 14)));
    WindowRef window = NewWindow();  // content 400 x 300
    CGDataProviderRef provider = CGDataProviderCreateWithFilename(dir.file("red_status_bubble.png").c_str());
    ASSERT_NE(nullptr, provider);
    CGImageRef image = CGImageCreateWithPNGDataProvider(provider, nullptr, true, kCGRenderingIntentDefault);
    CGDataProviderRelease(provider);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(12u, CGImageGetWidth(image));
    EXPECT_EQ(14u, CGImageGetHeight(image));

    CGContextRef context = nullptr;
    // Every drawing call below must come between this call and the matching QDEndCGContext.
    ASSERT_EQ(noErr, QDBeginCGContext(GetWindowPort(window), &context));
    Rect control{10, 20, 24, 32};
    // CoreGraphics' y axis grows upward from the bottom of the 300-high content. So the bottom
    // edge 24 becomes y = 300 − 24 = 276, with x = 20 and the image's own 12 by 14 size.
    CGRect flipped = CGRectMake(control.left, 300 - control.bottom, 12, 14);
    CGContextDrawImage(context, flipped, image);
    CGContextSaveGState(context);
    // Translating by the height and then scaling y by −1 makes y grow downward from the top. The
    // fill rectangle can then be given in QuickDraw terms: x 20, y 10, 12 wide, 14 high.
    CGContextTranslateCTM(context, 0, 300);
    CGContextScaleCTM(context, 1, -1);  // QuickDraw's orientation
    CGContextFillRect(context, CGRectMake(20, 10, 12, 14));
    CGContextRestoreGState(context);
    QDEndCGContext(GetWindowPort(window), &context);
    CGImageRelease(image);

    auto log = toolbox::DrawLog(GetWindowPort(window));
    ASSERT_EQ(2u, log.size());
    // Both the image and the fill must map back to top 10, left 20, bottom 24, right 32.
    for (const auto& drawn : log)
        EXPECT_EQ((std::vector<SInt16>{10, 20, 24, 32}),
                  (std::vector<SInt16>{drawn.rect.top, drawn.rect.left, drawn.rect.bottom, drawn.rect.right}))
            << drawn.op;
    EXPECT_EQ("red_status_bubble.png", log[0].text);

    std::string notPng = dir.file("plain.txt");
    testsupport::WriteFile(notPng, "text");
    provider = CGDataProviderCreateWithFilename(notPng.c_str());
    EXPECT_EQ(nullptr, CGImageCreateWithPNGDataProvider(provider, nullptr, true, kCGRenderingIntentDefault));
    CGDataProviderRelease(provider);
}

// The fixed metrics give five pixels a character at size 11, six in bold, and seven for 12-point
// bold ATSUI text. Wrapping and truncation are measured with the same widths.
TEST_F(WindowAndDrawingTest, TextIsMeasuredWithTheFixedMetrics)
{
    WindowRef window = NewWindow();
    SetPortWindowPort(window);
    TextSize(11);
    // A Pascal string: length byte 4, then the characters. The literal is split so the hex escape
    // does not take F as a further hex digit.
    const unsigned char fooo[] = "\x04" "FOOO";
    EXPECT_EQ(5 * 4, StringWidth(fooo));
    TextFace(bold);
    EXPECT_EQ(6 * 4, StringWidth(fooo));
    FontInfo info;
    // Font 0 at size 13 in plain style: ascent, descent and leading must add up to the size.
    FetchFontInfo(0, 13, 0, &info);
    EXPECT_EQ(13, info.ascent + info.descent + info.leading);

    Point size{0, 0};
    GetThemeTextDimensions(CFSTR("Align front and back"), kThemeSmallSystemFont, kThemeStateActive, false, &size,
                           nullptr);
    EXPECT_EQ(20 * 5, size.h);  // a check box titled with it is 100 + 20 wide
    EXPECT_EQ(11, size.v);
    // Point is {v, h}, so the wrap width is the 60 in h; at six pixels a character that is ten
    // characters a line.
    Point wrapped{0, 60};
    GetThemeTextDimensions(CFSTR("Value is out of range."), kThemeSystemFont, kThemeStateActive, true, &wrapped,
                           nullptr);
    EXPECT_EQ(3 * 13, wrapped.v);  // "Value is", "out of", "range." at ten characters a line
    // The widest line, "Value is", is eight characters at six pixels each.
    EXPECT_EQ(8 * 6, wrapped.h);

    CFMutableStringRef text = CFStringCreateMutableCopy(nullptr, 0, CFSTR("Tray 1 (Letter)"));
    Boolean truncated = false;
    // At the small font's five pixels a character, 40 pixels hold eight characters, so the end is
    // cut to seven characters plus the ellipsis.
    TruncateThemeText(text, kThemeSmallSystemFont, kThemeStateActive, 40, truncEnd, &truncated);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(8, CFStringGetLength(text));  // seven characters and the ellipsis
    EXPECT_EQ(0x2026, CFStringGetCharacterAtIndex(text, 7));
    CFRelease(text);

    ATSUStyle style = nullptr;
    ATSUCreateStyle(&style);
    Boolean isBold = true;
    Fixed twelve = Long2Fix(12);
    ATSUAttributeTag tags[] = {kATSUQDBoldfaceTag, kATSUSizeTag};
    ByteCount sizes[] = {sizeof(isBold), sizeof(twelve)};
    ATSUAttributeValuePtr values[] = {&isBold, &twelve};
    ASSERT_EQ(noErr, ATSUSetAttributes(style, 2, tags, sizes, values));
    UniChar title[] = {'B', 'o', 'd', 'y'};
    UniCharCount run = 4;
    ATSUTextLayout layout = nullptr;
    // The four characters form one run, starting at offset 0, with the style above.
    ATSUCreateTextLayoutWithTextPtr(title, 0, 4, 4, 1, &run, &style, &layout);
    ATSUTextMeasurement before = 0, after = 0, ascent = 0, descent = 0;
    ATSUGetUnjustifiedBounds(layout, kATSUFromTextBeginning, kATSUToTextEnd, &before, &after, &ascent, &descent);
    // The after edge of the unjustified bounds is Fixed, and must equal four characters at seven
    // pixels.
    EXPECT_EQ(4 * 7, Fix2Long(after));
    ATSUDisposeTextLayout(layout);
    ATSUDisposeStyle(style);
}

}  // namespace
