// QuickDraw: ports, pen, colours, shapes, text and regions, recorded instead of drawn.
#include "Recording.h"

#include "ImageFiles.h"
#include "Text.h"

#include <ApplicationServices/QuickDraw.h>
#include <CoreServices/MacMemory.h>
#include <CoreServices/Resources.h>
#include <HIToolbox/TextMetrics.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// A region is kept only as its bounding rectangle, so every region call below reads or writes just
// this rectangle.
struct OpaqueRgnHandle
{
    Rect bounds{};
};

namespace toolbox::detail {
namespace {

// Any value that is not one of these colour constants gives black.
RGBColor ClassicColor(SInt32 color)
{
    switch (color) {
    case whiteColor:
        return {0xFFFF, 0xFFFF, 0xFFFF};
    case yellowColor:
        return {0xFC00, 0xF37D, 0x052F};
    case magentaColor:
        return {0xF2D7, 0x0856, 0x84EC};
    case redColor:
        return {0xDD6B, 0x08C2, 0x06A2};
    case cyanColor:
        return {0x0241, 0xAB54, 0xEAFF};
    case greenColor:
        return {0x0000, 0x8000, 0x11B0};
    case blueColor:
        return {0x0000, 0x0000, 0xD400};
    default:
        return {0, 0, 0};
    }
}

// Polygons being recorded by OpenPoly: the points of the current port's lines.
struct PolyRecording
{
    // Stays true from OpenPoly until ClosePoly or KillPoly; handle is the PolyHandle the collected
    // points will go into.
    bool open = false;
    std::vector<Point> points;
    PolyHandle handle = nullptr;
};

// One recording is shared by every port, so only one polygon can be open at a time.
PolyRecording& Recording()
{
    static PolyRecording recording;
    return recording;
}

// The box's bottom and right are the extreme points themselves, so a single point gives an empty
// rectangle, and no points give an all-zero one.
Rect Bounds(const Point* points, size_t count)
{
    if (count == 0) return Rect{};
    Rect r{points[0].v, points[0].h, points[0].v, points[0].h};
    for (size_t i = 1; i < count; ++i) {
        r.top = std::min(r.top, points[i].v);
        r.left = std::min(r.left, points[i].h);
        r.bottom = std::max(r.bottom, points[i].v);
        r.right = std::max(r.right, points[i].h);
    }
    return r;
}

// The width depends only on the number of characters and the current port's size and face, not on
// which characters they are or on the font.
SInt16 WidthOf(size_t characters)
{
    Port& port = CurrentPort();
    return SInt16(toolbox::metrics::TextWidth(characters, port.size, port.face));
}

// The recorded rectangle runs from the ascent above the pen's baseline to the descent below it.
// The pen then advances by the width (pen h 10 plus width 21 leaves it at 31), so consecutive
// draws line up left to right.
void DrawBytes(const void* bytes, size_t length)
{
    Port& port = CurrentPort();
    std::u16string text = FromBytes(bytes, length, AppEncoding());
    SInt16 width = WidthOf(text.size());
    Rect r{SInt16(port.pen.v - toolbox::metrics::Ascent(port.size)), port.pen.h,
           SInt16(port.pen.v + toolbox::metrics::Descent(port.size)), SInt16(port.pen.h + width)};
    Record("text", r, Utf8(text));
    port.pen.h = SInt16(port.pen.h + width);
}

}  // namespace

// Takes the font, size and face from the current port.
void Record(const char* op, const Rect& rect, std::string text, SInt32 mode)
{
    Port& port = CurrentPort();
    RecordText(op, rect, std::move(text), port.font, port.size, port.face, mode);
}

// Colour, brush and clip are copied when the entry is recorded, so later port changes leave
// earlier entries as they are. The mode comes from the argument, not from the port's text mode.
void RecordText(const char* op, const Rect& rect, std::string text, SInt16 font, SInt16 size, Style face, SInt32 mode)
{
    Port& port = CurrentPort();
    DrawOp drawn;
    drawn.op = op;
    drawn.rect = rect;
    drawn.text = std::move(text);
    drawn.color = port.fore;
    drawn.brush = port.brush;
    drawn.font = font;
    drawn.size = size;
    drawn.face = face;
    drawn.mode = mode;
    drawn.clip = port.clip;
    port.log.push_back(std::move(drawn));
}

}  // namespace toolbox::detail

using namespace toolbox::detail;

extern "C" {

void SetPort(GrafPtr port)
{
    // A port that does not resolve is ignored, and the current port stays as it was.
    if (PortById(IdOf(port))) Reg().currentPort = IdOf(port);
}

void GetPort(GrafPtr* port)
{
    if (!port) return;
    // This call runs for its side effect: if the selected window was disposed, it reselects the
    // scratch port before the id is read.
    CurrentPort();
    *port = RefOf<GrafPtr>(Reg().currentPort);
}

GrafPtr GetQDGlobalsThePort(void)
{
    GrafPtr port = nullptr;
    GetPort(&port);
    return port;
}

Boolean QDSwapPort(CGrafPtr inNewPort, CGrafPtr* outOldPort)
{
    GrafPtr old = GetQDGlobalsThePort();
    if (outOldPort) *outOldPort = old;
    SetPort(inNewPort);
    // Compares against the port held before SetPort. A new port that does not resolve is ignored
    // but still counts as a change.
    return old != inNewPort;
}

CGrafPtr GetWindowPort(WindowRef window)
{
    // A window's port is its id plus kPortOffset, so window 0x10010 has port 0x10012.
    return FindWindow(window) ? RefOf<CGrafPtr>(IdOf(window) + kPortOffset) : nullptr;
}

void SetPortWindowPort(WindowRef window) { SetPort(GetWindowPort(window)); }

WindowRef GetWindowFromPort(CGrafPtr port)
{
    Id id = IdOf(port);
    // Checking kPortOffset first keeps the subtraction from wrapping for ids 0 and 1.
    return id >= kPortOffset && WindowById(id - kPortOffset) ? RefOf<WindowRef>(id - kPortOffset) : nullptr;
}

Rect* GetPortBounds(CGrafPtr port, Rect* rect)
{
    if (!rect) return rect;
    Port* p = PortById(IdOf(port));
    *rect = p ? p->bounds : Rect{};
    return rect;
}

void GetGWorld(CGrafPtr* port, GDHandle* gdh)
{
    if (port) GetPort(port);
    // No graphics device is modelled, so the device handle is always NULL.
    if (gdh) *gdh = nullptr;
}

void SetGWorld(CGrafPtr port, GDHandle) { SetPort(port); }
// Nothing is drawn, so there is nothing to flush.
void QDFlushPortBuffer(CGrafPtr, RgnHandle) {}

void LocalToGlobal(Point* pt)
{
    if (!pt) return;
    // Only a window's port has an offset: with content top 40 and left 100, local (v 5, h 7)
    // becomes (45, 107). Other ports leave the point unchanged.
    if (Window* window = FindWindow(GetWindowFromPort(GetQDGlobalsThePort()))) {
        pt->v = SInt16(pt->v + window->content.top);
        pt->h = SInt16(pt->h + window->content.left);
    }
}

void GlobalToLocal(Point* pt)
{
    if (!pt) return;
    if (Window* window = FindWindow(GetWindowFromPort(GetQDGlobalsThePort()))) {
        pt->v = SInt16(pt->v - window->content.top);
        pt->h = SInt16(pt->h - window->content.left);
    }
}

void PenNormal(void)
{
    Port& port = CurrentPort();
    port.penSize = Point{1, 1};
    // The pen's position is kept; only its size and mode are reset.
    port.mode = srcCopy;
}

// Point stores v before h, so height comes first.
void PenSize(SInt16 width, SInt16 height) { CurrentPort().penSize = Point{height, width}; }
void MoveTo(SInt16 h, SInt16 v) { CurrentPort().pen = Point{v, h}; }

void Move(SInt16 dh, SInt16 dv)
{
    Port& port = CurrentPort();
    port.pen = Point{SInt16(port.pen.v + dv), SInt16(port.pen.h + dh)};
}

void LineTo(SInt16 h, SInt16 v)
{
    Port& port = CurrentPort();
    Point to{v, h};
    // While a polygon is open, lines become points instead of log entries. The first line also
    // stores the starting pen, so the outline begins where the pen was.
    if (Recording().open) {
        if (Recording().points.empty()) Recording().points.push_back(port.pen);
        Recording().points.push_back(to);
    } else {
        Point both[2] = {port.pen, to};
        // A line is logged as its bounding box: pen (v 10, h 10) to LineTo(20, 5) gives top 5,
        // left 10, bottom 10, right 20.
        Record("line", Bounds(both, 2));
    }
    port.pen = to;
}

void Line(SInt16 dh, SInt16 dv)
{
    Port& port = CurrentPort();
    LineTo(SInt16(port.pen.h + dh), SInt16(port.pen.v + dv));
}

void GetPen(Point* pt)
{
    if (pt) *pt = CurrentPort().pen;
}

void ForeColor(SInt32 color)
{
    CurrentPort().fore = ClassicColor(color);
    // Resetting the brush makes the recorded colour the plain foreground again.
    CurrentPort().brush = 0;
}

void BackColor(SInt32 color) { CurrentPort().back = ClassicColor(color); }

void RGBForeColor(const RGBColor* color)
{
    if (!color) return;
    CurrentPort().fore = *color;
    CurrentPort().brush = 0;
}

void RGBBackColor(const RGBColor* color)
{
    if (color) CurrentPort().back = *color;
}

void GetForeColor(RGBColor* color)
{
    if (color) *color = CurrentPort().fore;
}

void GetBackColor(RGBColor* color)
{
    if (color) *color = CurrentPort().back;
}

void FrameRect(const Rect* r)
{
    if (r) Record("frameRect", *r);
}
void PaintRect(const Rect* r)
{
    if (r) Record("paintRect", *r);
}
void EraseRect(const Rect* r)
{
    if (r) Record("eraseRect", *r);
}
void InvertRect(const Rect* r)
{
    if (r) Record("invertRect", *r);
}
void FrameOval(const Rect* r)
{
    if (r) Record("frameOval", *r);
}
void PaintOval(const Rect* r)
{
    if (r) Record("paintOval", *r);
}

PolyHandle OpenPoly(void)
{
    // The handle holds NULL until ClosePoly fills it; calling this again replaces any open
    // recording.
    auto* handle = new PolyPtr(nullptr);
    Recording() = PolyRecording{true, {}, handle};
    return handle;
}

void ClosePoly(void)
{
    PolyRecording& recording = Recording();
    if (!recording.open) return;
    recording.open = false;
    const auto& points = recording.points;
    // Polygon already has room for one point, so only count - 1 more are added: three points give
    // sizeof(Polygon) + 2 * sizeof(Point). An empty recording still gets room for one.
    size_t count = std::max<size_t>(points.size(), 1);
    size_t bytes = sizeof(Polygon) + (count - 1) * sizeof(Point);
    auto* polygon = static_cast<Polygon*>(std::calloc(1, bytes));
    if (!polygon) return;
    polygon->polySize = SInt16(bytes);
    polygon->polyBBox = Bounds(points.data(), points.size());
    if (!points.empty()) std::memcpy(polygon->polyPoints, points.data(), points.size() * sizeof(Point));
    // Freeing the old contents (NULL on the first close) leaves the handle owning just this
    // calloc'd polygon.
    std::free(*recording.handle);
    *recording.handle = polygon;
}

void KillPoly(PolyHandle poly)
{
    if (!poly) return;
    // Resetting the recording stops later LineTo and ClosePoly calls from reaching the handle
    // being freed.
    if (Recording().handle == poly) Recording() = PolyRecording{};
    std::free(*poly);
    delete poly;
}

void FramePoly(PolyHandle poly)
{
    // Only the polygon's bounding box is logged; a polygon that was never closed logs nothing.
    if (poly && *poly) Record("framePoly", (*poly)->polyBBox);
}

void PaintPoly(PolyHandle poly)
{
    if (poly && *poly) Record("paintPoly", (*poly)->polyBBox);
}

PicHandle GetPicture(SInt16 pictureID) { return GetResource('PICT', pictureID); }

void DrawPicture(PicHandle myPicture, const Rect* dstRect)
{
    if (!myPicture || !*myPicture || !dstRect) return;
    Size size = GetHandleSize(myPicture);
    // The handle's bytes, up to the first NUL or the handle's size, are read as a path, and only
    // the file name is logged.
    std::string path(*myPicture, strnlen(*myPicture, size_t(size > 0 ? size : 0)));
    Record("picture", *dstRect, FileName(path));
}

void TextFont(SInt16 font) { CurrentPort().font = font; }
void TextSize(SInt16 size) { CurrentPort().size = size; }
void TextFace(StyleParameter face) { CurrentPort().face = Style(face); }
void TextMode(SInt16 mode) { CurrentPort().mode = mode; }

SInt16 GetPortTextFont(CGrafPtr port)
{
    Port* p = PortById(IdOf(port));
    return p ? p->font : 0;
}
SInt16 GetPortTextSize(CGrafPtr port)
{
    Port* p = PortById(IdOf(port));
    return p ? p->size : 0;
}
Style GetPortTextFace(CGrafPtr port)
{
    Port* p = PortById(IdOf(port));
    return p ? p->face : 0;
}

OSStatus FetchFontInfo(SInt16, SInt16 fontSize, SInt16 fontStyle, FontInfo* info)
{
    // The font number is ignored, so metrics depend only on size and style; widMax is one
    // character's width plus one.
    if (!info) return paramErr;
    info->ascent = toolbox::metrics::Ascent(fontSize);
    info->descent = toolbox::metrics::Descent(fontSize);
    info->widMax = SInt16(toolbox::metrics::CharWidth(fontSize, Style(fontStyle)) + 1);
    info->leading = 0;
    return noErr;
}

void GetFontInfo(FontInfo* info)
{
    Port& port = CurrentPort();
    FetchFontInfo(port.font, port.size, port.face, info);
}

SInt16 StringWidth(ConstStr255Param s) { return s ? WidthOf(FromPascal(s).size()) : 0; }

SInt16 TextWidth(const void* textBuf, SInt16 firstByte, SInt16 byteCount)
{
    if (!textBuf || byteCount <= 0) return 0;
    // firstByte is added to the buffer before decoding, and a byteCount of zero or less gives 0.
    return WidthOf(FromBytes(static_cast<const char*>(textBuf) + firstByte, size_t(byteCount), AppEncoding()).size());
}

// Every character measures the same, whatever it is.
SInt16 CharWidth(CharParameter) { return WidthOf(1); }

void DrawString(ConstStr255Param s)
{
    // The first byte of a Pascal string is its length.
    if (s) DrawBytes(s + 1, s[0]);
}

void DrawText(const void* textBuf, SInt16 firstByte, SInt16 byteCount)
{
    if (textBuf && byteCount > 0) DrawBytes(static_cast<const char*>(textBuf) + firstByte, size_t(byteCount));
}

void DrawChar(CharParameter ch)
{
    char byte = char(ch);
    DrawBytes(&byte, 1);
}

// A new region starts with all-zero bounds, so EmptyRgn reports it empty.
RgnHandle NewRgn(void) { return new OpaqueRgnHandle; }
void DisposeRgn(RgnHandle rgn) { delete rgn; }

void RectRgn(RgnHandle rgn, const Rect* r)
{
    if (rgn && r) rgn->bounds = *r;
}

void SetRectRgn(RgnHandle rgn, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom)
{
    if (rgn) rgn->bounds = Rect{top, left, bottom, right};
}

Rect* GetRegionBounds(RgnHandle region, Rect* bounds)
{
    if (bounds) *bounds = region ? region->bounds : Rect{};
    return bounds;
}

// NULL counts as empty.
Boolean EmptyRgn(RgnHandle rgn) { return !rgn || EmptyRect(&rgn->bounds); }

void GetClip(RgnHandle rgn)
{
    if (rgn) rgn->bounds = CurrentPort().clip;
}

void SetClip(RgnHandle rgn)
{
    if (rgn) CurrentPort().clip = rgn->bounds;
}

void ClipRect(const Rect* r)
{
    if (r) CurrentPort().clip = *r;
}

void SetRect(Rect* r, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom)
{
    // The arguments come as left, top, right, bottom, but Rect stores top, left, bottom, right.
    if (r) *r = Rect{top, left, bottom, right};
}

void OffsetRect(Rect* r, SInt16 dh, SInt16 dv)
{
    if (!r) return;
    r->left = SInt16(r->left + dh);
    r->right = SInt16(r->right + dh);
    r->top = SInt16(r->top + dv);
    r->bottom = SInt16(r->bottom + dv);
}

void InsetRect(Rect* r, SInt16 dh, SInt16 dv)
{
    if (!r) return;
    r->left = SInt16(r->left + dh);
    r->right = SInt16(r->right - dh);
    r->top = SInt16(r->top + dv);
    r->bottom = SInt16(r->bottom - dv);
}

// NULL, zero-height and zero-width rectangles all count as empty.
Boolean EmptyRect(const Rect* r) { return !r || r->bottom <= r->top || r->right <= r->left; }

Boolean SectRect(const Rect* src1, const Rect* src2, Rect* dstRect)
{
    if (!src1 || !src2 || !dstRect) return false;
    Rect r{std::max(src1->top, src2->top), std::max(src1->left, src2->left), std::min(src1->bottom, src2->bottom),
           std::min(src1->right, src2->right)};
    // An empty intersection becomes all zeros: {0,0,10,10} and {20,20,30,30} would give
    // {20,20,10,10}, which is stored as zeros, and false is returned.
    if (EmptyRect(&r)) r = Rect{};
    *dstRect = r;
    return !EmptyRect(&r);
}

// Empty inputs are not skipped, so an all-zero rectangle stretches the union out to the origin.
void UnionRect(const Rect* src1, const Rect* src2, Rect* dstRect)
{
    if (!src1 || !src2 || !dstRect) return;
    *dstRect = Rect{std::min(src1->top, src2->top), std::min(src1->left, src2->left),
                    std::max(src1->bottom, src2->bottom), std::max(src1->right, src2->right)};
}

Boolean EqualRect(const Rect* rect1, const Rect* rect2)
{
    return rect1 && rect2 && rect1->top == rect2->top && rect1->left == rect2->left &&
           rect1->bottom == rect2->bottom && rect1->right == rect2->right;
}

Boolean PtInRect(Point pt, const Rect* r)
{
    // The bottom and right edges are excluded, so (v 10, h 10) is outside {0,0,10,10}.
    return r && pt.v >= r->top && pt.v < r->bottom && pt.h >= r->left && pt.h < r->right;
}

void SetPt(Point* pt, SInt16 h, SInt16 v)
{
    if (pt) *pt = Point{v, h};
}
}
