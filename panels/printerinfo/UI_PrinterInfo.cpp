/*
 * Draws the printer-information view inside the info pane: paper trays as bars with labels, toner
 * levels as vertical bars, and a status line with one of four icons. A result moved in through
 * TakeResult is drawn by UpdateUI, and Initialize clears both the result and the pane. All
 * controls are found by ID inside the info pane, and all drawing runs through a PortScope on the
 * window's port. The NIB positions of the first tray labels and of the tray area are captured
 * once, so later layouts are measured from them and do not add up.
 */
#include "UI_PrinterInfo.h"

#include "PrinterInfoFunctions.h"

#include "ControlUtils.h"
#include "PDE/PDEBundle.h"

#include <Platform/CFRef.h>

#include <algorithm>
#include <cstring>
#include <string>

using platform::CFRef;

namespace {

constexpr OSType kInfoPaneSignature = 'UseR';
constexpr OSType kTrayAreaSignature = 'TraY';
constexpr OSType kTonerAreaSignature = 'TonR';
constexpr OSType kTextSignature = 'StaT';
constexpr OSType kIconSignature = 'Stat';
constexpr OSType kRefreshSignature = 'cUpd';
constexpr SInt32 kAreaID = 1000;
// Text controls under the status signature; the label IDs below are bases, each label being base
// plus its tray or toner index.
constexpr SInt32 kHeaderTrays = 1000, kHeaderToner = 1001, kStatusText = 1002, kHeaderStatus = 1003,
                 kHiddenTonerNote = 1004;
constexpr SInt32 kTrayNameLabel = 130, kTrayValueLabel = 150, kTonerValueLabel = 200, kTonerNameLabel = 500;
constexpr int kIconCount = 4;
const char* const kIconPictures[kIconCount] = {
    "red_status_bubble.png",       // error
    "greyclear_status_bubble.png", // not connected
    "pink_status_bubble.png",      // shown by nothing
    "green_status_bubble.png",     // ready
};

// The layout with bin paper levels: the level labels take words, so the bars move right.
constexpr SInt16 kBinPaperShift = 53;
// More than this many trays take the compact layout.
constexpr int kRoomyTrays = 7;
// A tray at or below 9 percent gets a red number strip; toner at or below 10 gets a red bar, and
// toner below 11 gets its level label in black.
constexpr int kRedTrayPercent = 9;
constexpr int kRedTonerLevel = 10;
constexpr int kBlackTonerLabelBelow = 11;

constexpr RGBColor kGrey = {0xC000, 0xC000, 0xC000};
constexpr RGBColor kPaper = {0xFF00, 0xFF00, 0xFF00};
// An unknown colorant's toner.
constexpr RGBColor kUnknownToner = {0x8000, 0x8000, 0x8000};
constexpr RGBColor kBlack = {0, 0, 0};

// The drawing goes into the window's port; the port in use before comes back.
class PortScope
{
public:
    // Saves the current port and switches to the window's port; the destructor restores the saved
    // port on every exit path.
    explicit PortScope(WindowRef window)
    {
        GetPort(&mSaved);
        SetPortWindowPort(window);
    }
    ~PortScope() { SetPort(mSaved); }
    PortScope(const PortScope&) = delete;
    PortScope& operator=(const PortScope&) = delete;

private:
    GrafPtr mSaved = nullptr;
};

// Only font, size, face and justification are applied, plus black as the foreground colour when
// asked; otherwise the control keeps its own colour.
void SetTextStyle(ControlRef control, SInt16 font, SInt16 size, SInt16 just, bool blackText)
{
    if (!control) return;
    ControlFontStyleRec style{};
    style.flags = kControlUseFontMask | kControlUseSizeMask | kControlUseFaceMask | kControlUseJustMask;
    style.font = font;
    style.size = size;
    style.style = normal;
    style.just = just;
    if (blackText) {
        style.flags |= kControlUseForeColorMask;
        style.foreColor = kBlack;
    }
    SetControlData(control, kControlEntireControl, kControlFontStyleTag, sizeof style, &style);
}

void SetText(ControlRef control, CFStringRef text)
{
    if (control && text) ControlUtils::SetControlTitle(control, text);
}

void ShowAndDraw(ControlRef control)
{
    if (!control) return;
    SetControlVisibility(control, true, false);
    Draw1Control(control);
}

void Hide(ControlRef control)
{
    if (control) SetControlVisibility(control, false, false);
}

Rect BoundsOf(ControlRef control)
{
    Rect bounds{};
    if (control) GetControlBounds(control, &bounds);
    return bounds;
}

// A null pointer becomes an empty string.
CFRef<CFStringRef> MacRomanText(const char* text)
{
    return CFRef<CFStringRef>(
        CFStringCreateWithCString(kCFAllocatorDefault, text ? text : "", kCFStringEncodingMacRoman));
}

// "Tray 1 (Plain Paper)".
CFMutableStringRef CreateTrayTitle(const PDE_TrayInfo& tray)
{
    // The caller owns the result and gets null when the copy fails; AddTrayLabels and
    // PrepareSummary wrap it in a CFRef.
    CFMutableStringRef title = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, tray.GetTrayName());
    if (!title) return nullptr;
    CFStringAppend(title, CFSTR(" ("));
    CFStringAppend(title, tray.GetMediaName());
    CFStringAppend(title, CFSTR(")"));
    return title;
}

SInt16 LevelLabelSize()
{
    long version = 0;
    // The level label size is 8 when the system version has both tested bits set, and 11
    // otherwise; it is read once, into mValueSize.
    if (Gestalt('sysv', &version) == noErr && (version & 0x1000) && (version & 0x20)) return 8;
    return 11;
}

} // namespace

UI_PrinterInfo::UI_PrinterInfo(WindowRef window, ControlRef infoPane, bool hideToner, bool binPaperLevel)
    : mInitialized(false), mHideToner(hideToner), mBinPaperLevel(binPaperLevel), mAddress{},
      mIconHandlers(false), mWindow(window), mInfoPane(infoPane), mValueSize(LevelLabelSize())
{
    // -1 marks a tray label whose NIB top has not been recorded yet.
    std::fill(std::begin(mLabelTops), std::end(mLabelTops), -1);
    // NIB positions of the first tray labels and of the tray area, captured before any layout
    // moves them.
    mFirstNameLabel = BoundsOf(getControlByID(0, kTrayNameLabel));
    mFirstValueLabel = BoundsOf(getControlByID(0, kTrayValueLabel));
    mTrayArea = BoundsOf(getControlByID(kTrayAreaSignature, kAreaID));
}

UI_PrinterInfo::~UI_PrinterInfo()
{
    // The icons stay in the dialog until their pane goes; they must not reach this view.
    for (int n = 0; n < kIconCount && mIconHandlers; ++n)
        if (ControlRef icon = getControlByID(kIconSignature, n)) {
            ControlUserPaneDrawUPP none = nullptr;
            SetControlData(icon, kControlEntireControl, kControlUserPaneDrawProcTag, sizeof none, &none);
            SetControlReference(icon, 0);
        }
}

ControlRef UI_PrinterInfo::getControlByID(OSType signature, SInt32 id) const
{
    // The search covers only controls inside the info pane, so identical IDs elsewhere in the
    // dialog are not reached.
    return ControlUtils::FindControlInside(mInfoPane, ControlID{signature, id});
}

ControlRef UI_PrinterInfo::RefreshButton() const
{
    return getControlByID(kRefreshSignature, kAreaID);
}

const PDE_TrayInfo* UI_PrinterInfo::Tray(int i) const
{
    // An index out of range gives null instead of reading past the trays.
    return i >= 0 && i < TrayCount() ? mInfo.trays[size_t(i)].get() : nullptr;
}

const PDE_TonerInfo* UI_PrinterInfo::Toner(int i) const
{
    return i >= 0 && i < ColorantCount() ? mInfo.toners[size_t(i)].get() : nullptr;
}

void UI_PrinterInfo::SetAddressText(const char* address)
{
    // At most kAddressSize - 1 characters are copied, and the last byte is always a terminator, so
    // a longer address is cut short.
    std::strncpy(mAddress, address ? address : "", kAddressSize - 1);
    mAddress[kAddressSize - 1] = '\0';
}

void UI_PrinterInfo::TakeResult(PrinterInfoResult& result)
{
    // The caller's result is left empty after the move.
    mInfo = std::move(result);
    result = PrinterInfoResult{};
}

void UI_PrinterInfo::SetSwitches(bool hideToner, bool binPaperLevel)
{
    // Nothing is redrawn: the new switches take effect at the next Initialize or UpdateUI.
    mHideToner = hideToner;
    mBinPaperLevel = binPaperLevel;
}

void UI_PrinterInfo::Initialize()
{
    PortScope port(mWindow);
    // The result is cleared before DumpStatus, so the status line reads the empty result rather
    // than the previous server's.
    mInfo = PrinterInfoResult{};
    EraseControlArea({kInfoPaneSignature, kAreaID});
    DumpStatus("", "");
    InitializeIconHandlers();
    EraseToner();
    EraseTrays();
    HideIconControls();
    for (int i = 0; i < PrinterInfoResult::kMaxToners; ++i) {
        Hide(getControlByID(0, kTonerValueLabel + i));
        Hide(getControlByID(0, kTonerNameLabel + i));
    }
    for (int i = 0; i < PrinterInfoResult::kMaxTrays; ++i) {
        Hide(getControlByID(0, kTrayNameLabel + i));
        Hide(getControlByID(0, kTrayValueLabel + i));
    }
    // The button is disabled and redrawn here; UI_Panel enables it again when a run finishes.
    EnableRefreshButton(false);
    if (ControlRef refresh = RefreshButton()) Draw1Control(refresh);
    mInitialized = true;
}

void UI_PrinterInfo::UpdateUI()
{
    // Nothing is drawn before the first Initialize, since the icon draw procs and the label layout
    // are not set up yet.
    if (!mInitialized) return;
    PortScope port(mWindow);
    DrawTrays();
    // The headers are restyled and redrawn after the trays and again after the toner area is
    // drawn.
    AdjustFontForHeaders();
    DumpStatus(mInfo.status, mInfo.error);
    DrawToner();
    AdjustFontForHeaders();
}

void UI_PrinterInfo::EnableRefreshButton(bool enable)
{
    ControlRef refresh = RefreshButton();
    if (!refresh) return;
    if (enable)
        EnableControl(refresh);
    else
        DisableControl(refresh);
}

void UI_PrinterInfo::DumpStatus(const char* status, const char* error)
{
    ControlRef text = getControlByID(kTextSignature, kStatusText);
    if (!text) return;
    CFRef<CFStringRef> statusText = MacRomanText(status);
    CFRef<CFStringRef> errorText = MacRomanText(error);
    SetTextStyle(text, systemFont, 13, teFlushDefault, false);
    // Connected with a non-empty error, the view shows icon 0 and the error in black. Connected
    // without one, it shows icon 3 and the status. Not connected, it shows icon 1 and an empty
    // line.
    if (mInfo.connected) {
        if (error && *error) {
            DisplayIcon(0);
            SetTextStyle(text, systemFont, 13, teFlushDefault, true);
            SetText(text, errorText.get());
        } else {
            DisplayIcon(3);
            SetText(text, statusText.get());
        }
    } else {
        // Whatever an earlier server said is no word of this one.
        DisplayIcon(1);
        SetText(text, CFSTR(""));
    }
    Draw1Control(text);
}

void UI_PrinterInfo::DisplayIcon(int n)
{
    // All icons are hidden first, so at most one is visible.
    HideIconControls();
    if (ControlRef icon = getControlByID(kIconSignature, n)) SetControlVisibility(icon, true, true);
}

void UI_PrinterInfo::HideIconControls()
{
    for (int n = 0; n < kIconCount; ++n)
        Hide(getControlByID(kIconSignature, n));
}

void UI_PrinterInfo::InitializeIconHandlers()
{
    // The flag makes the draw procs install only once; the destructor clears them again while the
    // flag is set.
    if (mIconHandlers) return;
    mIconHandlers = true;
    ControlUserPaneDrawUPP draw = NewControlUserPaneDrawUPP(PrinterInfoDrawIconProc);
    for (int n = 0; n < kIconCount; ++n)
        if (ControlRef icon = getControlByID(kIconSignature, n)) {
            SetControlReference(icon, SRefCon(this));
            SetControlData(icon, kControlEntireControl, kControlUserPaneDrawProcTag, sizeof draw, &draw);
        }
}

void UI_PrinterInfo::PrinterInfoDrawIconProc(ControlRef control, ControlPartCode)
{
    if (auto* view = reinterpret_cast<UI_PrinterInfo*>(GetControlReference(control)))
        view->DrawIconProc(control);
}

void UI_PrinterInfo::DrawIconProc(ControlRef control)
{
    ControlID id{};
    // The control's ID number indexes the picture table, so anything outside 0 to kIconCount - 1
    // is ignored.
    if (GetControlID(control, &id) != noErr || id.id < 0 || id.id >= kIconCount) return;
    ControlUtils::DrawPNG(GetWindowPort(mWindow), control, kIconPictures[id.id]);
}

void UI_PrinterInfo::EraseControlArea(const ControlID& id)
{
    if (ControlRef control = getControlByID(id.signature, id.id)) {
        Rect bounds = BoundsOf(control);
        EraseRect(&bounds);
    }
}

void UI_PrinterInfo::EraseTrays()
{
    EraseControlArea({kTrayAreaSignature, kAreaID});
}

void UI_PrinterInfo::EraseToner()
{
    // With toner hidden, only the note's area is erased, because the bars are never drawn then.
    if (mHideToner)
        EraseControlArea({kTextSignature, kHiddenTonerNote});
    else
        EraseControlArea({kTonerAreaSignature, kAreaID});
}

void UI_PrinterInfo::AdjustFontForHeaders()
{
    for (SInt32 id : {kHeaderTrays, kHeaderToner, kHeaderStatus}) {
        ControlRef header = getControlByID(kTextSignature, id);
        if (!header) continue;
        // The status header is flush with the default side; the tray and toner headers are
        // centred.
        SetTextStyle(header, systemFont, 13, id == kHeaderStatus ? teFlushDefault : teCenter, false);
        Draw1Control(header);
    }
}

void UI_PrinterInfo::DrawTrays()
{
    EraseTrays();
    ControlRef area = getControlByID(kTrayAreaSignature, kAreaID);
    if (!area) return;
    Rect bounds = BoundsOf(area);
    // The target left is computed from the NIB position, not the current one, so switching bin
    // paper levels on and off moves the area back instead of shifting it again.
    SInt16 left = SInt16(mTrayArea.left + (mBinPaperLevel ? kBinPaperShift : 0));
    if (bounds.left != left) {
        MoveControl(area, left, bounds.top);
        bounds = BoundsOf(area);
    }
    // More than seven trays take the compact layout: the area moves up 6, bars are 14 high and
    // spaced 8 apart, and strips are 12 high. The roomy layout uses 17, 10 and 15, so rows step 29
    // pixels in the roomy layout and 24 in the compact one.
    const bool compact = TrayCount() > kRoomyTrays;
    if (compact) bounds.top -= 6;
    const int barHeight = compact ? 14 : 17;
    const int spacing = compact ? 8 : 10;
    const int stripHeight = compact ? 12 : 15;
    int bottom = bounds.top + barHeight;
    const int barLeft = bounds.left + 2;
    for (int i = 0; i < TrayCount(); ++i) {
        const PDE_TrayInfo& tray = *mInfo.trays[size_t(i)];
        // Roomy example: with bottom = top + 17, the bar spans bottom - 20 to bottom and is 70
        // wide, and the number strip spans bottom - 12 to bottom + 3 and is 105 wide.
        Rect bar = {SInt16(bottom - (barHeight + 3)), SInt16(barLeft), SInt16(bottom), SInt16(barLeft + 70)};
        Rect strip = {SInt16(bottom + 3 - stripHeight), SInt16(barLeft), SInt16(bottom + 3),
                      SInt16(barLeft + 105)};
        ForeColor(tray.GetLevel() <= kRedTrayPercent ? redColor : blackColor);
        PaintRect(&strip);

        ForeColor(whiteColor);
        TextFont(systemFont);
        TextFace(bold);
        TextSize(10);
        // Tray 10 needs two digits, so a 1 is drawn 6 pixels left of the 0. Trays 1 to 9 draw one
        // digit at barLeft + 95.
        if (i + 1 == 10) {
            MoveTo(SInt16(barLeft + 95 - 6), SInt16(bottom));
            DrawChar('1');
            MoveTo(SInt16(barLeft + 95), SInt16(bottom));
            DrawChar('0');
        } else {
            MoveTo(SInt16(barLeft + 95), SInt16(bottom));
            DrawChar(CharParameter('1' + i));
        }
        TextFace(normal);

        ForeColor(blackColor);
        FrameRect(&bar);
        Rect inside = bar;
        ShrinkRect(&inside);
        RGBForeColor(&kGrey);
        PaintRect(&inside);
        // The paper height scales with barHeight: level 50 in the roomy layout gives 50 * 17 / 100
        // = 8 pixels. The grey lines every second row draw the stack as sheets.
        int paper = tray.GetLevel() * barHeight / 100;
        if (paper > 0) {
            Rect stack = {SInt16(inside.bottom - paper), inside.left, inside.bottom, inside.right};
            RGBForeColor(&kPaper);
            PaintRect(&stack);
            RGBForeColor(&kGrey);
            for (int y = stack.top; y < stack.bottom; y += 2) {
                MoveTo(stack.left, SInt16(y));
                LineTo(SInt16(stack.right - 1), SInt16(y));
            }
        }
        ForeColor(blackColor);
        AddTrayLabels(i);
        bottom += barHeight + spacing + 2;
    }
}

// Each tray's name and value labels are looked up by index; when either one is missing, the tray
// keeps its bar but gets no text.
void UI_PrinterInfo::AddTrayLabels(int i)
{
    ControlRef name = getControlByID(0, kTrayNameLabel + i);
    ControlRef value = getControlByID(0, kTrayValueLabel + i);
    if (!name || !value) return;
    const PDE_TrayInfo& tray = *mInfo.trays[size_t(i)];
    const bool compact = TrayCount() > kRoomyTrays;
    const SInt16 shift = mBinPaperLevel ? kBinPaperShift : 0;
    // With bin paper levels, the name label moves right by 53 and narrows by 53, while the value
    // label widens by 53. The title is truncated to twice the resulting name width.
    const SInt16 nameWidth = SInt16(mFirstNameLabel.right - mFirstNameLabel.left - shift);

    CFRef<CFMutableStringRef> title(CreateTrayTitle(tray));
    if (title)
        TruncateThemeText(title.get(), kThemeSmallSystemFont, kThemeStateActive, SInt16(2 * nameWidth),
                          truncEnd, nullptr);
    CFRef<CFStringRef> level(CreateTrayLevelText(tray.GetLevel(), mBinPaperLevel));

    SetTextStyle(name, kControlFontSmallSystemFont, compact ? 10 : 11, teFlushDefault, false);
    SetTextStyle(value, kControlFontSmallSystemFont, mValueSize, teFlushRight, false);

    Rect nameBounds = BoundsOf(name);
    Rect valueBounds = BoundsOf(value);
    // Each label's NIB top is recorded on first use, so the compact offset is always taken from it
    // and never applied twice.
    if (mLabelTops[i] == -1) mLabelTops[i] = nameBounds.top;
    // Compact example: tray 0 moves up 15 and tray 3 moves up 5 * 3 + 15 = 30.
    const SInt16 top = SInt16(compact ? mLabelTops[i] - (5 * i + 15) : mLabelTops[i]);
    const SInt16 nameLeft = SInt16(mFirstNameLabel.left + shift);
    const SInt16 valueWidth = SInt16(mFirstValueLabel.right - mFirstValueLabel.left + shift);
    Rect placed = {top, nameLeft, SInt16(top + (nameBounds.bottom - nameBounds.top)),
                   SInt16(nameLeft + nameWidth)};
    SetControlBounds(name, &placed);
    placed = {top, valueBounds.left, SInt16(top + (valueBounds.bottom - valueBounds.top)),
              SInt16(valueBounds.left + valueWidth)};
    SetControlBounds(value, &placed);

    SetText(name, title.get());
    SetText(value, level.get());
    ShowAndDraw(name);
    ShowAndDraw(value);
}

void UI_PrinterInfo::DrawToner()
{
    // The toner area's bounds are used even when toner is hidden, to centre the note; without the
    // area, nothing is drawn.
    EraseToner();
    ControlRef area = getControlByID(kTonerAreaSignature, kAreaID);
    ControlRef note = getControlByID(kTextSignature, kHiddenTonerNote);
    if (!area) return;
    Rect bounds = BoundsOf(area);
    bounds.bottom -= 5;
    bounds.left += 2;
    if (mHideToner) {
        if (!note) return;
        CFRef<CFStringRef> text(CreateHiddenTonerText());
        SetText(note, text.get());
        Rect noteBounds = BoundsOf(note);
        int width = noteBounds.right - noteBounds.left;
        // The note is centred horizontally: a 200-wide area and a 120-wide note put it 40 pixels
        // from the left.
        MoveControl(note, SInt16(bounds.left + ((bounds.right - bounds.left) - width) / 2), bounds.top);
        ShowAndDraw(note);
        return;
    }
    Hide(note);
    if (ColorantCount() == 0) return;
    // When any level exceeds 99, every toner level label switches to the mini font at size 9.
    const bool hasFull = std::any_of(mInfo.toners.begin(), mInfo.toners.end(),
                                     [](const auto& toner) { return toner->GetLevel() > 99; });
    int left = bounds.left;
    for (int i = 0; i < ColorantCount(); ++i) {
        const PDE_TonerInfo& toner = *mInfo.toners[size_t(i)];
        // Bars are 78 high and 15 wide, spaced 23 apart from a left edge inset by 2, with the
        // bottom raised 5.
        Rect bar = {SInt16(bounds.bottom - 78), SInt16(left), bounds.bottom, SInt16(left + 15)};
        ForeColor(blackColor);
        FrameRect(&bar);
        Rect inside = bar;
        ShrinkRect(&inside);
        if (toner.GetLevel() <= kRedTonerLevel)
            ForeColor(redColor);
        else
            RGBForeColor(&kGrey);
        PaintRect(&inside);
        if (toner.GetLevel() > 0) {
            // A supply above its capacity fills its bar; the label tells the number.
            int filled = std::min(toner.GetLevel(), 100) * 75 / 100;
            Rect fill = {SInt16(inside.bottom - filled), inside.left, inside.bottom, inside.right};
            // A non-negative colour intensity is passed to ForeColor as the fill colour; a
            // negative one gets the mid grey.
            if (toner.GetColorIntensity() >= 0)
                ForeColor(toner.GetColorIntensity());
            else
                RGBForeColor(&kUnknownToner);
            PaintRect(&fill);
        }
        ForeColor(blackColor);
        AddTonerLabels(i, hasFull);
        left += 23;
    }
}

void UI_PrinterInfo::AddTonerLabels(int i, bool hasFull)
{
    const PDE_TonerInfo& toner = *mInfo.toners[size_t(i)];
    // The labels are looked up by colorant index; a missing label is skipped, and the bar stays
    // drawn.
    ControlRef level = getControlByID(0, kTonerValueLabel + i);
    ControlRef name = getControlByID(0, kTonerNameLabel + i);
    if (level) {
        CFRef<CFStringRef> text(CFStringCreateWithCString(
            kCFAllocatorDefault, TonerLevelText(toner.GetLevel()).c_str(), kCFStringEncodingASCII));
        SetTextStyle(level, hasFull ? kControlFontMiniSystemFont : kControlFontSmallSystemFont,
                     hasFull ? 9 : 11, teCenter, toner.GetLevel() < kBlackTonerLabelBelow);
        SetText(level, text.get());
        ShowAndDraw(level);
    }
    if (name) {
        SetTextStyle(name, kControlFontSmallSystemFont, 11, teCenter, false);
        SetText(name, toner.GetTonerName());
        ShowAndDraw(name);
    }
}

bool UI_PrinterInfo::PrepareSummary(CFMutableStringRef title, CFMutableStringRef value, int line) const
{
    if (!title || !value || line < 0) return false;
    if (line == 0) {
        // The pane's note stands where the toner bars would, whatever the server sent.
        if (!mHideToner && ColorantCount() == 0) return false;
        if (CFRef<CFStringRef> header{PDEBundle::GetLocalizedCFString(CFSTR("Toner Levels"))})
            CFStringAppend(title, header.get());
        if (mHideToner) {
            CFRef<CFStringRef> note(CreateHiddenTonerText());
            CFStringAppend(value, note.get());
            return true;
        }
        for (int i = 0; i < ColorantCount(); ++i) {
            const PDE_TonerInfo& toner = *mInfo.toners[size_t(i)];
            CFStringAppend(value, toner.GetTonerName());
            // Each toner appends its name, a space and its level text, with ", " between entries
            // but not after the last one.
            std::string level =
                " " + TonerLevelText(toner.GetLevel()) + (i + 1 < ColorantCount() ? ", " : "");
            CFStringAppendCString(value, level.c_str(), kCFStringEncodingASCII);
        }
        return true;
    }
    const PDE_TrayInfo* tray = Tray(line - 1);
    if (!tray) return false;
    CFRef<CFMutableStringRef> trayTitle(CreateTrayTitle(*tray));
    if (trayTitle) CFStringAppend(title, trayTitle.get());
    CFRef<CFStringRef> level(CreateTrayLevelText(tray->GetLevel(), mBinPaperLevel));
    CFStringAppend(value, level.get());
    return true;
}
