// QuickTime graphics importers for TIFF and PNG files named by URL data references.
#include "ControlDrawing.h"
#include "ImageFiles.h"
#include "Recording.h"

#include <CoreServices/MacMemory.h>
#include <QuickTime/QuickTime.h>

#include <cstring>

// An importer holds the image's header, the rectangle it draws into (the natural size until
// SetBoundsRect), the port id set by SetGWorld (0 until one is set) and the graphics mode.
struct OpaqueComponentInstance
{
    toolbox::detail::ImageInfo info;
    Rect bounds{};
    toolbox::detail::Id port = 0;
    SInt32 mode = 0;
};

using namespace toolbox::detail;

extern "C" {

OSStatus GetGraphicsImporterForDataRef(Handle dataRef, OSType dataRefType, ComponentInstance* gi)
{
    if (!gi) return paramErr;
    *gi = nullptr;
    // Only URL data references are accepted; the URL is the handle's bytes up to the first NUL or
    // the handle's size.
    if (!dataRef || !*dataRef || dataRefType != URLDataHandlerSubType) return paramErr;
    Size size = GetHandleSize(dataRef);
    const char* text = *dataRef;
    std::string url(text, strnlen(text, size_t(size > 0 ? size : 0)));
    std::string path = PathOfFileURL(url);
    std::string bytes;
    // The whole file is read so its header can be parsed. A URL that gives no path, or a file that
    // can't be read, yields fnfErr; an unrecognised header yields cantFindHandler.
    if (path.empty() || !ReadWholeFile(path, bytes)) return fnfErr;
    ImageInfo info;
    if (!ReadImageHeader(bytes, info)) return cantFindHandler;
    info.name = FileName(path);
    auto* importer = new OpaqueComponentInstance;
    importer->info = info;
    // The starting bounds are the natural size at the origin, with Rect's order top, left, bottom,
    // right.
    importer->bounds = Rect{0, 0, SInt16(info.height), SInt16(info.width)};
    *gi = importer;
    return noErr;
}

ComponentResult GraphicsImportGetNaturalBounds(GraphicsImportComponent ci, Rect* naturalBounds)
{
    if (!ci || !naturalBounds) return paramErr;
    *naturalBounds = Rect{0, 0, SInt16(ci->info.height), SInt16(ci->info.width)};
    return noErr;
}

ComponentResult GraphicsImportSetBoundsRect(GraphicsImportComponent ci, const Rect* bounds)
{
    if (!ci || !bounds) return paramErr;
    ci->bounds = *bounds;
    return noErr;
}

ComponentResult GraphicsImportGetBoundsRect(GraphicsImportComponent ci, Rect* bounds)
{
    if (!ci || !bounds) return paramErr;
    *bounds = ci->bounds;
    return noErr;
}

ComponentResult GraphicsImportSetGWorld(GraphicsImportComponent ci, CGrafPtr port, GDHandle)
{
    if (!ci) return paramErr;
    ci->port = IdOf(port);
    return noErr;
}

ComponentResult GraphicsImportSetGraphicsMode(GraphicsImportComponent ci, SInt32 graphicsMode, const RGBColor*)
{
    if (!ci) return paramErr;
    ci->mode = graphicsMode;
    return noErr;
}

ComponentResult GraphicsImportDraw(GraphicsImportComponent ci)
{
    if (!ci) return paramErr;
    // Uses the port given to SetGWorld, or the current port when none was set. Drawing logs one
    // picture entry naming the image's file and carrying the graphics mode.
    PortScope scope(ci->port ? ci->port : Reg().currentPort);
    Record("picture", ci->bounds, ci->info.name, ci->mode);
    return noErr;
}

OSErr CloseComponent(ComponentInstance aComponentInstance)
{
    // Deletes the importer; NULL gives invalidComponentID.
    if (!aComponentInstance) return invalidComponentID;
    delete aComponentInstance;
    return noErr;
}
}
