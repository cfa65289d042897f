// QuickDraw of the headless toolbox: ports (one per window), pen and text state, rectangles,
// regions and polygons, and drawing calls that are recorded per port (HIToolbox/Records.h)
// instead of rasterised. Text is measured with the fixed metrics of HIToolbox/TextMetrics.h.
//
// Contract:
// - Each window has one port whose bounds are the window's content {0, 0, height, width}. The
//   current port starts as a scratch port that belongs to no window; SetPort(NULL) is ignored.
// - A port starts with the system font (0) at size 0 (12), plain, black on white, pen 1 x 1 at
//   (0, 0), clip = the port bounds.
// - Regions keep their bounding rectangle only.
// - Classic colours for ForeColor: blackColor 33, whiteColor 30, redColor 205, greenColor 341,
//   blueColor 409, cyanColor 273, magentaColor 137, yellowColor 69.
#pragma once

#include <HIToolbox/HIToolboxBase.h>

struct FontInfo
{
    SInt16 ascent;
    SInt16 descent;
    SInt16 widMax;
    SInt16 leading;
};

struct Polygon
{
    SInt16 polySize;
    Rect polyBBox;
    Point polyPoints[1];
};
typedef Polygon* PolyPtr;
typedef PolyPtr* PolyHandle;

typedef SInt16 CharParameter;

// A picture as the Resource Manager's 'PICT' resources hold it: a handle with the picture file's
// full path and a terminator.
typedef Handle PicHandle;

enum : SInt32 {
    whiteColor = 30,
    blackColor = 33,
    yellowColor = 69,
    magentaColor = 137,
    redColor = 205,
    cyanColor = 273,
    greenColor = 341,
    blueColor = 409,
};

enum : SInt16 {
    systemFont = 0,
    applFont = 1,
    srcCopy = 0,
    srcOr = 1,
    srcXor = 2,
    srcBic = 3,
    ditherCopy = 64,
};

extern "C" {

// Ports.
void SetPort(GrafPtr port);
void GetPort(GrafPtr* port);
GrafPtr GetQDGlobalsThePort(void);
Boolean QDSwapPort(CGrafPtr inNewPort, CGrafPtr* outOldPort);
CGrafPtr GetWindowPort(WindowRef window);
void SetPortWindowPort(WindowRef window);
WindowRef GetWindowFromPort(CGrafPtr port);
Rect* GetPortBounds(CGrafPtr port, Rect* rect);
void GetGWorld(CGrafPtr* port, GDHandle* gdh);
void SetGWorld(CGrafPtr port, GDHandle gdh);
void QDFlushPortBuffer(CGrafPtr port, RgnHandle region);
void LocalToGlobal(Point* pt);
void GlobalToLocal(Point* pt);

// Pen and colours.
void PenNormal(void);
void PenSize(SInt16 width, SInt16 height);
void MoveTo(SInt16 h, SInt16 v);
void Move(SInt16 dh, SInt16 dv);
void LineTo(SInt16 h, SInt16 v);
void Line(SInt16 dh, SInt16 dv);
void GetPen(Point* pt);
void ForeColor(SInt32 color);
void BackColor(SInt32 color);
void RGBForeColor(const RGBColor* color);
void RGBBackColor(const RGBColor* color);
void GetForeColor(RGBColor* color);
void GetBackColor(RGBColor* color);

// Shapes (recorded).
void FrameRect(const Rect* r);
void PaintRect(const Rect* r);
void EraseRect(const Rect* r);
void InvertRect(const Rect* r);
void FrameOval(const Rect* r);
void PaintOval(const Rect* r);
PolyHandle OpenPoly(void);
void ClosePoly(void);
void KillPoly(PolyHandle poly);
void FramePoly(PolyHandle poly);
void PaintPoly(PolyHandle poly);

// Pictures: GetPicture is the 'PICT' resource of that id (NULL when missing); DrawPicture records
// a "picture" with the file's name into the rectangle.
PicHandle GetPicture(SInt16 pictureID);
void DrawPicture(PicHandle myPicture, const Rect* dstRect);

// Text state, measuring (fixed metrics) and drawing (recorded at the pen, which moves on).
void TextFont(SInt16 font);
void TextSize(SInt16 size);
void TextFace(StyleParameter face);
void TextMode(SInt16 mode);
SInt16 GetPortTextFont(CGrafPtr port);
SInt16 GetPortTextSize(CGrafPtr port);
Style GetPortTextFace(CGrafPtr port);
void GetFontInfo(FontInfo* info);
OSStatus FetchFontInfo(SInt16 fontID, SInt16 fontSize, SInt16 fontStyle, FontInfo* info);
SInt16 StringWidth(ConstStr255Param s);
SInt16 TextWidth(const void* textBuf, SInt16 firstByte, SInt16 byteCount);
SInt16 CharWidth(CharParameter ch);
void DrawString(ConstStr255Param s);
void DrawText(const void* textBuf, SInt16 firstByte, SInt16 byteCount);
void DrawChar(CharParameter ch);

// Clipping and regions (bounding rectangles only).
RgnHandle NewRgn(void);
void DisposeRgn(RgnHandle rgn);
void RectRgn(RgnHandle rgn, const Rect* r);
void SetRectRgn(RgnHandle rgn, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom);
Rect* GetRegionBounds(RgnHandle region, Rect* bounds);
Boolean EmptyRgn(RgnHandle rgn);
void GetClip(RgnHandle rgn);
void SetClip(RgnHandle rgn);
void ClipRect(const Rect* r);

// Rectangles and points.
void SetRect(Rect* r, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom);
void OffsetRect(Rect* r, SInt16 dh, SInt16 dv);
void InsetRect(Rect* r, SInt16 dh, SInt16 dv);
Boolean SectRect(const Rect* src1, const Rect* src2, Rect* dstRect);
void UnionRect(const Rect* src1, const Rect* src2, Rect* dstRect);
Boolean EmptyRect(const Rect* r);
Boolean EqualRect(const Rect* rect1, const Rect* rect2);
Boolean PtInRect(Point pt, const Rect* r);
void SetPt(Point* pt, SInt16 h, SInt16 v);
}
