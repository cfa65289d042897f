// CoreGraphics over window ports: contexts with a simple transform, PNG images sized from their
// header, and recorded drawing.
#include "ControlDrawing.h"
#include "ImageFiles.h"
#include "Recording.h"
#include "Text.h"

#include <ApplicationServices/CoreGraphics.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

// Maps CoreGraphics calls onto window ports by recording what is drawn rather than rendering it.
// QDBeginCGContext binds a context to a port id and that port's height. Scale and translate calls
// change a transform with no rotation, saved and restored on a stack. Each fill, stroke, text or
// image call converts its rectangle from y-up context space to the port's y-down QuickDraw
// rectangle with ToPort, then appends an op to that port's recording. Data providers hold a file's
// bytes, and PNG images read only the header for width and height. Both are reference counted and
// deleted when the last reference is released.
struct CGContext
{
    struct State
    {
        CGFloat a = 1, d = 1, tx = 0, ty = 0;  // device = (a x + tx, d y + ty), y up
        CGFloat fontSize = 12;
    };
    // Stays 0 only until QDBeginCGContext sets it to the port the context draws into.
    toolbox::detail::Id port = 0;
    // The port height captured when the context begins; it flips y so that context y = 0 is the
    // port's bottom edge.
    CGFloat height = 0;
    State state;
    // Pushed by CGContextSaveGState and popped by CGContextRestoreGState; a restore with nothing
    // saved is ignored.
    std::vector<State> saved;
};

struct CGDataProvider
{
    // Starts at 1 for the creator; the last CGDataProviderRelease deletes the provider.
    std::atomic<int> refs{1};
    std::string name;
    // The whole file, read at once; CGImageCreateWithPNGDataProvider reads the header from it.
    std::string bytes;
};

struct CGImage
{
    std::atomic<int> refs{1};
    toolbox::detail::ImageInfo info;
};

namespace toolbox::detail {
namespace {

SInt16 Round(CGFloat v) { return SInt16(std::lround(v)); }

// The rectangle in the port's QuickDraw coordinates.
Rect ToPort(const CGContext& c, CGRect r)
{
    // Example with the identity transform and height 100: origin (10, 20), size (30, 40) spans x
    // 10 to 40 and y 20 to 60, which becomes the port rectangle top 40, left 10, bottom 80, right
    // 40. The min and max keep the rectangle ordered under negative scales.
    CGFloat x1 = c.state.a * r.origin.x + c.state.tx;
    CGFloat x2 = c.state.a * (r.origin.x + r.size.width) + c.state.tx;
    CGFloat y1 = c.state.d * r.origin.y + c.state.ty;
    CGFloat y2 = c.state.d * (r.origin.y + r.size.height) + c.state.ty;
    return Rect{Round(c.height - std::max(y1, y2)), Round(std::min(x1, x2)), Round(c.height - std::min(y1, y2)),
                Round(std::max(x1, x2))};
}

void RecordIn(CGContextRef c, const char* op, const Rect& rect, std::string text = {})
{
    PortScope scope(c->port);
    Record(op, rect, std::move(text));
}

RGBColor ToRGB(CGFloat red, CGFloat green, CGFloat blue)
{
    // Each component is clamped to 0..1 and scaled to 16 bits, so 0.5 becomes 32768 and 1.5
    // becomes 65535.
    auto component = [](CGFloat v) { return UInt16(std::lround(std::clamp(v, 0.0, 1.0) * 0xFFFF)); };
    return RGBColor{component(red), component(green), component(blue)};
}

CGDataProviderRef ProviderFromPath(const std::string& path)
{
    auto* provider = new CGDataProvider;
    provider->name = FileName(path);
    // A file that cannot be read deletes the half-built provider and yields NULL.
    if (!ReadWholeFile(path, provider->bytes)) {
        delete provider;
        return nullptr;
    }
    return provider;
}

}  // namespace
}  // namespace toolbox::detail

using namespace toolbox::detail;

extern "C" {

OSStatus QDBeginCGContext(CGrafPtr inPort, CGContextRef* outContext)
{
    if (!outContext) return paramErr;
    *outContext = nullptr;
    Port* port = PortById(IdOf(inPort));
    if (!port) return paramErr;
    auto* context = new CGContext;
    context->port = IdOf(inPort);
    // Height is taken once here; a later resize of the port is not seen by this context.
    context->height = port->bounds.bottom - port->bounds.top;
    *outContext = context;
    return noErr;
}

OSStatus QDEndCGContext(CGrafPtr, CGContextRef* inoutContext)
{
    if (!inoutContext) return paramErr;
    delete *inoutContext;
    *inoutContext = nullptr;
    return noErr;
}

void CGContextSaveGState(CGContextRef c)
{
    // The state is copied onto the stack, so later changes leave the saved copy untouched.
    if (c) c->saved.push_back(c->state);
}

void CGContextRestoreGState(CGContextRef c)
{
    if (!c || c->saved.empty()) return;
    c->state = c->saved.back();
    c->saved.pop_back();
}

void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty)
{
    if (!c) return;
    // Translation is scaled by the current scale: after scaling by (2, -1), translating by (5, 5)
    // adds 10 to tx and -5 to ty.
    c->state.tx += c->state.a * tx;
    c->state.ty += c->state.d * ty;
}

void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy)
{
    if (!c) return;
    c->state.a *= sx;
    c->state.d *= sy;
}

void CGContextSetInterpolationQuality(CGContextRef, CGInterpolationQuality) {}
void CGContextSetShouldAntialias(CGContextRef, bool) {}

void CGContextSetRGBFillColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat)
{
    if (!c) return;
    if (Port* port = PortById(c->port)) {
        port->fore = ToRGB(red, green, blue);
        // Stroke colour uses this same path, so fill and stroke share the port's foreground and
        // the last one set wins; alpha is ignored.
        port->brush = 0;
    }
}

void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    CGContextSetRGBFillColor(c, red, green, blue, alpha);
}

void CGContextFillRect(CGContextRef c, CGRect rect)
{
    if (c) RecordIn(c, "cgFillRect", ToPort(*c, rect));
}

void CGContextStrokeRect(CGContextRef c, CGRect rect)
{
    if (c) RecordIn(c, "cgStrokeRect", ToPort(*c, rect));
}

void CGContextSelectFont(CGContextRef c, const char*, CGFloat size, CGTextEncoding)
{
    if (c) c->state.fontSize = size;
}

void CGContextSetTextDrawingMode(CGContextRef, CGTextDrawingMode) {}

void CGContextShowTextAtPoint(CGContextRef c, CGFloat x, CGFloat y, const char* string, size_t length)
{
    // A null string is accepted only with zero length.
    if (!c || (length > 0 && !string)) return;
    std::u16string text = FromBytes(string, length, kCFStringEncodingMacRoman);
    // Width is estimated as characters times half the font size rounded down: 5 characters at 12
    // points are 30 wide. The height is the font size, upward from (x, y).
    CGFloat width = CGFloat(text.size()) * std::floor(c->state.fontSize / 2);
    RecordIn(c, "cgText", ToPort(*c, CGRectMake(x, y, width, c->state.fontSize)), Utf8(text));
}

void CGContextDrawImage(CGContextRef c, CGRect rect, CGImageRef image)
{
    // The image's file name is recorded, not its pixels.
    if (c && image) RecordIn(c, "image", ToPort(*c, rect), image->info.name);
}

void CGContextFlush(CGContextRef) {}
void CGContextSynchronize(CGContextRef) {}

CGDataProviderRef CGDataProviderCreateWithURL(CFURLRef url)
{
    if (!url) return nullptr;
    // Only URLs with a POSIX file-system path can give a provider.
    CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    if (!path) return nullptr;
    std::string text = Utf8(path);
    CFRelease(path);
    return ProviderFromPath(text);
}

CGDataProviderRef CGDataProviderCreateWithFilename(const char* filename)
{
    return filename ? ProviderFromPath(filename) : nullptr;
}

CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider)
{
    if (provider) provider->refs.fetch_add(1);
    return provider;
}

void CGDataProviderRelease(CGDataProviderRef provider)
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (provider && provider->refs.fetch_sub(1) == 1) delete provider;
}

CGImageRef CGImageCreateWithPNGDataProvider(CGDataProviderRef source, const CGFloat[], bool, CGColorRenderingIntent)
{
    if (!source) return nullptr;
    ImageInfo info;
    // Anything not starting with the PNG signature, or whose header cannot be read, gives NULL.
    if (source->bytes.compare(0, 4, "\x89PNG") != 0 || !ReadImageHeader(source->bytes, info)) return nullptr;
    // The provider's file name becomes the image's name, which CGContextDrawImage records.
    info.name = source->name;
    auto* image = new CGImage;
    image->info = info;
    return image;
}

CGImageRef CGImageRetain(CGImageRef image)
{
    if (image) image->refs.fetch_add(1);
    return image;
}

void CGImageRelease(CGImageRef image)
{
    if (image && image->refs.fetch_sub(1) == 1) delete image;
}

size_t CGImageGetWidth(CGImageRef image) { return image ? image->info.width : 0; }
size_t CGImageGetHeight(CGImageRef image) { return image ? image->info.height : 0; }
}
