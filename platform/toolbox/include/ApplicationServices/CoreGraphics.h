// CoreGraphics of the headless toolbox: contexts over window ports (QDBeginCGContext), PNG images
// whose size comes from the file's header, and drawing calls recorded in the port's log
// (HIToolbox/Records.h) with their rectangles mapped back to the port's QuickDraw coordinates.
//
// Contract:
// - A context from QDBeginCGContext has its origin at the port's bottom-left corner with y
//   upwards (the port's height flips it); CGContextTranslateCTM and CGContextScaleCTM change the
//   mapping; recorded rectangles are in the port's coordinates after the mapping.
// - CGImageCreateWithPNGDataProvider reads width and height from the PNG header (IHDR); data that
//   is not a PNG gives NULL. Images and providers are reference counted.
#pragma once

#include <HIToolbox/HIToolboxBase.h>
#include <CoreFoundation/CFURL.h>

typedef double CGFloat;
struct CGPoint
{
    CGFloat x;
    CGFloat y;
};
struct CGSize
{
    CGFloat width;
    CGFloat height;
};
struct CGRect
{
    CGPoint origin;
    CGSize size;
};

typedef struct CGContext* CGContextRef;
typedef struct CGImage* CGImageRef;
typedef struct CGDataProvider* CGDataProviderRef;
typedef SInt32 CGColorRenderingIntent;
typedef SInt32 CGInterpolationQuality;
typedef SInt32 CGTextDrawingMode;
typedef SInt32 CGTextEncoding;

enum : CGColorRenderingIntent {
    kCGRenderingIntentDefault = 0,
};
enum : CGInterpolationQuality {
    kCGInterpolationDefault = 0,
    kCGInterpolationNone = 1,
    kCGInterpolationLow = 2,
    kCGInterpolationHigh = 3,
};
enum : CGTextDrawingMode {
    kCGTextFill = 0,
};
enum : CGTextEncoding {
    kCGEncodingFontSpecific = 0,
    kCGEncodingMacRoman = 1,
};

inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height)
{
    return CGRect{{x, y}, {width, height}};
}
inline CGPoint CGPointMake(CGFloat x, CGFloat y) { return CGPoint{x, y}; }
inline CGSize CGSizeMake(CGFloat width, CGFloat height) { return CGSize{width, height}; }

extern "C" {

OSStatus QDBeginCGContext(CGrafPtr inPort, CGContextRef* outContext);
OSStatus QDEndCGContext(CGrafPtr inPort, CGContextRef* inoutContext);

void CGContextSaveGState(CGContextRef c);
void CGContextRestoreGState(CGContextRef c);
void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy);
void CGContextSetInterpolationQuality(CGContextRef c, CGInterpolationQuality quality);
void CGContextSetShouldAntialias(CGContextRef c, bool shouldAntialias);
void CGContextSetRGBFillColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextFillRect(CGContextRef c, CGRect rect);
void CGContextStrokeRect(CGContextRef c, CGRect rect);
void CGContextSelectFont(CGContextRef c, const char* name, CGFloat size, CGTextEncoding textEncoding);
void CGContextSetTextDrawingMode(CGContextRef c, CGTextDrawingMode mode);
// Recorded as "cgText" with a rectangle from the point (the baseline) up by the font size.
void CGContextShowTextAtPoint(CGContextRef c, CGFloat x, CGFloat y, const char* string, size_t length);
void CGContextDrawImage(CGContextRef c, CGRect rect, CGImageRef image);
void CGContextFlush(CGContextRef c);
void CGContextSynchronize(CGContextRef c);

CGDataProviderRef CGDataProviderCreateWithURL(CFURLRef url);
CGDataProviderRef CGDataProviderCreateWithFilename(const char* filename);
CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider);
void CGDataProviderRelease(CGDataProviderRef provider);

CGImageRef CGImageCreateWithPNGDataProvider(CGDataProviderRef source, const CGFloat decode[], bool shouldInterpolate,
                                            CGColorRenderingIntent intent);
CGImageRef CGImageRetain(CGImageRef image);
void CGImageRelease(CGImageRef image);
size_t CGImageGetWidth(CGImageRef image);
size_t CGImageGetHeight(CGImageRef image);
}
