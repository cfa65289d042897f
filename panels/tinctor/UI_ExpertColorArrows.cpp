// The Expert Color window's arrows: user panes that the window draws, in the highlight pen when
// their stage is on the path in use and in black otherwise, and their geometry (the bounds the
// NIB gave them, fitted to the controls and joined where a stage is left out).
#include "UI_ExpertColor.h"

#include "PDE/PDEBundle.h"

#include <Platform/CFRef.h>

using platform::CFRef;

namespace {

// Ids 1 to 25 are the arrows whose NIB bounds are kept; 101 and 102 are caption panes that get the
// draw procedure but no stored bounds.
constexpr short kFirstArrow = 1, kLastArrow = 25, kEPSArrow = 101, kOtherFormatsArrow = 102;
constexpr ThemeBrush kOnPathBrush = kThemeBrushFocusHighlight;
constexpr ThemeBrush kOffPathBrush = kThemeBrushSecondaryHighlightColor;
// Arrow geometry in pixels: kBar is the thickness of a plain bar or shaft, kBand the full
// thickness of an arrow with its head, and kHead the head's length.
constexpr SInt16 kBar = 5;
constexpr SInt16 kBand = 15;
constexpr SInt16 kHead = 7;

SInt16 Width(const Rect& r)
{
    return SInt16(r.right - r.left);
}

SInt16 Height(const Rect& r)
{
    return SInt16(r.bottom - r.top);
}

// Half of the difference, rounded down.
SInt16 HalfDown(int difference)
{
    // Rounds toward negative infinity, so a rect smaller than the band still centres the same way:
    // 3 gives 1, while -3 gives -((1+3)/2) = -2 rather than -1.
    return SInt16(difference >= 0 ? difference / 2 : -((1 - difference) / 2));
}

Rect MakeRect(int top, int left, int bottom, int right)
{
    return Rect{SInt16(top), SInt16(left), SInt16(bottom), SInt16(right)};
}

void Pen(bool onPath)
{
    // Every arrow takes one of these two brushes, so a stage's arrows are highlighted only while
    // the path flags put it on the path in use.
    SetThemePen(onPath ? kOnPathBrush : kOffPathBrush, 16, true);
}

void Polygon(std::initializer_list<Point> points)
{
    // The list must not be empty, since its first point is read without a check; the outline is
    // closed back to the first point, filled and the polygon disposed.
    PolyHandle poly = OpenPoly();
    const Point& first = *points.begin();
    MoveTo(first.h, first.v);
    for (const Point& p : points)
        LineTo(p.h, p.v);
    LineTo(first.h, first.v);
    ClosePoly();
    PaintPoly(poly);
    KillPoly(poly);
}

Point P(int h, int v)
{
    Point point{};
    point.h = SInt16(h);
    point.v = SInt16(v);
    return point;
}

void HorizontalBar(const Rect& r)
{
    Rect bar = r;
    // A bar only gets narrowed when its rect is taller than kBar; a thinner rect is painted as it
    // is.
    if (Height(r) > kBar) {
        bar.top = SInt16(r.top + HalfDown(Height(r) - kBar));
        bar.bottom = SInt16(bar.top + kBar);
    }
    PaintRect(&bar);
}

void VerticalBar(const Rect& r)
{
    Rect bar = r;
    if (Width(r) > kBar) {
        bar.left = SInt16(r.left + HalfDown(Width(r) - kBar));
        bar.right = SInt16(bar.left + kBar);
    }
    PaintRect(&bar);
}

void RightArrow(const Rect& r)
{
    // For a rect 25 high, the band starts 5 below r.top and is 15 high; the shaft runs from top+5
    // to top+10 and the head takes the last 7 pixels, with its tip at top+7.
    const int top = r.top + HalfDown(Height(r) - kBand), bottom = top + kBand;
    Polygon({P(r.left, top + kBar), P(r.right - kHead, top + kBar), P(r.right - kHead, top), P(r.right, top + kHead),
             P(r.right - kHead, bottom), P(r.right - kHead, bottom - kBar), P(r.left, bottom - kBar)});
}

void DownArrow(const Rect& r)
{
    const int left = r.left + HalfDown(Width(r) - kBand), right = left + kBand;
    Polygon({P(left + kBar, r.top), P(right - kBar, r.top), P(right - kBar, r.bottom - kHead), P(right, r.bottom - kHead),
             P(left + kHead, r.bottom), P(left, r.bottom - kHead), P(left + kBar, r.bottom - kHead)});
}

void UpArrow(const Rect& r)
{
    const int left = r.left + HalfDown(Width(r) - kBand), right = left + kBand;
    Polygon({P(left + kHead, r.top), P(right, r.top + kHead), P(right - kBar, r.top + kHead), P(right - kBar, r.bottom),
             P(left + kBar, r.bottom), P(left + kBar, r.top + kHead), P(left, r.top + kHead)});
}

void Caption(const Rect& r, CFStringRef key)
{
    // When no localized text is found for the key, nothing is drawn.
    CFRef<CFStringRef> text(PDEBundle::GetLocalizedCFString(key));
    if (text) DrawThemeTextBox(text.get(), kThemeSmallSystemFont, kThemeStateActive, false, &r, teCenter, nullptr);
}

// A bar along the bottom with an up arrow at its right end.
void BarWithUpArrow(const Rect& r)
{
    // The bar sits in the bottom kBand rows and stops kBar short of the right edge, which is where
    // the up arrow's shaft ends in the rightmost kBand columns.
    HorizontalBar(MakeRect(r.bottom - kBand, r.left, r.bottom, r.right - kBar));
    UpArrow(MakeRect(r.top, r.right - kBand, r.bottom, r.right));
}

} // namespace

void UI_ExpertColor::DrawArrowProc(ControlRef control, ControlPartCode)
{
    // The reference is set in InitializeLineHandlers; only arrow panes owned by this object's
    // dialog window are drawn.
    auto* self = reinterpret_cast<UI_ExpertColor*>(GetControlReference(control));
    ControlID id{};
    if (self && GetControlID(control, &id) == noErr && id.signature == kArrowSignature &&
        GetControlOwner(control) == self->mDialogWindow)
        self->DrawArrow(control, short(id.id));
}

void UI_ExpertColor::DrawArrow(ControlRef control, short id)
{
    // Drawing goes to the dialog's port, so the caller's port is saved and put back at the end.
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(mDialogWindow);
    Rect r{};
    GetControlBounds(control, &r);
    const PathFlags path = pathFlags();
    switch (id) {
    // The first two arrows are always on the path.
    case 1:
    case 2:
        Pen(true);
        RightArrow(r);
        break;
    case 3:
        Pen(path.rgbOutputPath);
        HorizontalBar(r);
        break;
    case 4:
        Pen(path.rgbOutputPath);
        // A bar along the top edge, then a down arrow at its right end.
        HorizontalBar(MakeRect(r.top, r.left, r.top + kBar, r.right));
        DownArrow(MakeRect(r.top, r.right - kBand, r.bottom, r.right));
        break;
    case 23:
        Pen(path.rgbOutputPath);
        DownArrow(r);
        break;
    case 5:
    case 6:
    case 7:
    case 101:
    case 102:
        // The sources that bypass RGB handling, shown only for the source "NONE".
        if (!path.rgbSourceNone) {
            // When the RGB source isn't "NONE", the area is cleared instead.
            EraseRect(&r);
            break;
        }
        Pen(true);
        if (id == 5)
            VerticalBar(r);
        else if (id == 6)
            HorizontalBar(r);
        else if (id == 7)
            DownArrow(r);
        else
            Caption(r, id == 101 ? CFSTR("EPS") : CFSTR("Other formats"));
        break;
    case 8:
        Pen(path.rgbSimulationPath);
        // In server mode this arrow has a head; otherwise it is a plain bar.
        mServerMode ? DownArrow(r) : VerticalBar(r);
        break;
    case 9:
    case 22:
        Pen(path.rgbSimulationPath);
        id == 9 ? HorizontalBar(r) : VerticalBar(r);
        break;
    case 10:
        Pen(path.rgbSimulationPath);
        VerticalBar(MakeRect(r.top, r.left, r.bottom - kBar, r.left + kBar));
        RightArrow(MakeRect(r.bottom - kBand, r.left, r.bottom, r.right));
        break;
    case 11:
    case 12:
    case 13:
        // These are cleared before painting, so nothing painted earlier within their bounds stays
        // beneath them.
        EraseRect(&r);
        Pen(true);
        RightArrow(r);
        break;
    case 25:
        EraseRect(&r);
        Pen(true);
        HorizontalBar(r);
        break;
    case 14:
        Pen(true);
        VerticalBar(MakeRect(r.top, r.left, r.bottom, r.left + kBar));
        RightArrow(MakeRect(r.top, r.left + kBar, r.bottom, r.right));
        break;
    case 15:
        // Off: the path goes round the spot stage; on: straight through it.
        Pen(true);
        if (path.spotColorsOn) {
            RightArrow(r);
        } else {
            // The detour: a short bar at the bottom left, a bar rising from it, and an arrow along
            // the top to the right edge.
            HorizontalBar(MakeRect(r.bottom - kBand, r.left, r.bottom, r.left + 2 * kBar));
            VerticalBar(MakeRect(r.top + kBar, r.left + kBar, r.bottom - kBar, r.left + 2 * kBar));
            RightArrow(MakeRect(r.top, r.left + kBar, r.top + kBand, r.right));
        }
        break;
    case 16:
        Pen(path.spotColorsOn);
        RightArrow(r);
        break;
    case 17:
        Pen(path.pureBlackOn);
        RightArrow(r);
        break;
    case 19:
        Pen(path.pureBlackOn);
        HorizontalBar(r);
        break;
    case 21:
        Pen(path.pureBlackOn);
        BarWithUpArrow(r);
        break;
    case 18:
        // The overprint route is highlighted only while both pure black and black overprint are
        // on.
        Pen(path.pureBlackOn && path.blackOverprintOn);
        VerticalBar(MakeRect(r.top, r.left, r.bottom - kBar, r.left + kBar));
        RightArrow(MakeRect(r.bottom - kBand, r.left, r.bottom, r.right));
        break;
    case 20: {
        const bool onPath = path.pureBlackOn && path.blackOverprintOn;
        Pen(onPath);
        BarWithUpArrow(r);
        // The straight path of the black stage takes the other pen.
        if (ControlRef straight = Arrow(19)) {
            Rect bar{};
            GetControlBounds(straight, &bar);
            Pen(!onPath);
            HorizontalBar(bar);
        }
        break;
    }
    default:
        // Any other id, 24 among them, is a solid block in the highlight pen.
        Pen(true);
        PaintRect(&r);
        break;
    }
    SetPort(saved);
}

// ---- Arrow geometry ---------------------------------------------------------------------------------

void UI_ExpertColor::InitializeLineHandlers()
{
    // This runs once per window; the stored bounds are kept until destroyTinctorWindow drops them.
    if (mControlRects || !mDialogWindow) return;
    if (!mDrawUPP) mDrawUPP = NewControlUserPaneDrawUPP(DrawArrowProc);
    mControlRects.emplace();
    auto attach = [&](short id) {
        ControlRef arrow = Arrow(id);
        if (!arrow) return;
        // Installs the shared draw procedure on the pane.
        SetControlData(arrow, kControlEntireControl, kControlUserPaneDrawProcTag, sizeof mDrawUPP, &mDrawUPP);
        // The draw procedure finds this window through its arrow.
        SetControlReference(arrow, reinterpret_cast<SRefCon>(this));
        // Bounds are indexed by id, so slot 0 stays unused and the array needs 26 entries.
        if (id <= kLastArrow) GetControlBounds(arrow, &(*mControlRects)[size_t(id)]);
    };
    for (short id = kFirstArrow; id <= kLastArrow; ++id)
        attach(id);
    attach(kEPSArrow);
    attach(kOtherFormatsArrow);
}


void UI_ExpertColor::ShowUIArrow(short id)
{
    if (ControlRef arrow = Arrow(id)) {
        ShowControl(arrow);
        Draw1Control(arrow);
    }
}

void UI_ExpertColor::HideUIArrow(short id)
{
    if (ControlRef arrow = Arrow(id)) {
        HideControl(arrow);
        Draw1Control(arrow);
    }
}

void UI_ExpertColor::setControlRect(short id, bool erase)
{
    ControlRef arrow = Arrow(id);
    // Only arrows 1 to 25 have stored bounds to go back to.
    if (!arrow || !mControlRects || id < kFirstArrow || id > kLastArrow) return;
    if (erase) {
        GrafPtr saved = nullptr;
        GetPort(&saved);
        SetPortWindowPort(mDialogWindow);
        Rect current{};
        // The area at the current bounds is cleared first, so a moved or joined arrow doesn't
        // leave its old pixels behind.
        EraseRect(GetControlBounds(arrow, &current));
        SetPort(saved);
    }
    SetControlBounds(arrow, &(*mControlRects)[size_t(id)]);
}

bool UI_ExpertColor::adjustArrowWidth(short controlId, short arrowId)
{
    // In server mode the server's own control with that id is looked for first, then the expert
    // one.
    ControlRef control = mServerMode ? Find(kServerSignature, controlId) : nullptr;
    if (!control) control = Find(kExpertSignature, controlId);
    ControlRef arrow = Arrow(arrowId);
    if (!control || !arrow) return false;
    Rect c{}, a{};
    GetControlBounds(control, &c);
    GetControlBounds(arrow, &a);
    // For a control whose right edge is 120, the arrow starts at 124; it is left alone when it
    // begins left of the control's left edge or is already there.
    const SInt16 start = SInt16(c.right + 4);
    if (a.left < c.left || a.left == start) return false;
    a.left = start;
    SetControlBounds(arrow, &a);
    return true;
}

void UI_ExpertColor::joinDialogArrows(short first, short second, bool arrowHead, bool horizontal)
{
    ControlRef a = Arrow(first), b = Arrow(second);
    if (!a || !b || !mControlRects || first < kFirstArrow || first > kLastArrow || second < kFirstArrow ||
        second > kLastArrow)
        return;
    // Both arrows go back to their NIB bounds, so an earlier join doesn't carry over into this
    // one.
    setControlRect(first, false);
    setControlRect(second, false);
    Rect joined{};
    // The union is built from the stored NIB bounds, not from the arrows' current bounds.
    UnionRect(&(*mControlRects)[size_t(first)], &(*mControlRects)[size_t(second)], &joined);
    // For a horizontal union 40 high with a head, HalfDown(25) is 12, so the band spans top+12 to
    // top+27.
    const SInt16 band = arrowHead ? 15 : 5;
    if (horizontal) {
        joined.top = SInt16(joined.top + HalfDown(Height(joined) - band));
        joined.bottom = SInt16(joined.top + band);
    } else {
        joined.left = SInt16(joined.left + HalfDown(Width(joined) - band));
        joined.right = SInt16(joined.left + band);
    }
    // Only the second arrow takes the joined bounds; the first keeps its NIB bounds.
    SetControlBounds(b, &joined);
}
