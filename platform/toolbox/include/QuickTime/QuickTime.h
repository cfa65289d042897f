// QuickTime graphics importers of the headless toolbox: TIFF and PNG files named by a URL data
// reference report their natural size from the file's header, and drawing them is recorded in
// the port's log (HIToolbox/Records.h) as a "picture" with the file name, bounds and graphics
// mode.
//
// Contract: the data reference of type 'url ' is a handle holding a NUL-terminated file:// URL
// (percent escapes allowed). A missing or unreadable file answers fnfErr; a file that is neither
// TIFF nor PNG answers cantFindHandler. The bounds start as the natural bounds.
#pragma once

#include <HIToolbox/HIToolboxBase.h>
#include <CoreServices/Files.h>

typedef struct OpaqueComponentInstance* ComponentInstance;
typedef ComponentInstance GraphicsImportComponent;
typedef SInt32 ComponentResult;

enum : OSType {
    URLDataHandlerSubType = 'url ',
};
enum : OSStatus {
    cantFindHandler = -2003,
    invalidComponentID = -3000,
};
enum : SInt32 {
    graphicsModeStraightAlpha = 256,
};

extern "C" {

OSStatus GetGraphicsImporterForDataRef(Handle dataRef, OSType dataRefType, ComponentInstance* gi);
ComponentResult GraphicsImportGetNaturalBounds(GraphicsImportComponent ci, Rect* naturalBounds);
ComponentResult GraphicsImportSetBoundsRect(GraphicsImportComponent ci, const Rect* bounds);
ComponentResult GraphicsImportGetBoundsRect(GraphicsImportComponent ci, Rect* bounds);
ComponentResult GraphicsImportSetGWorld(GraphicsImportComponent ci, CGrafPtr port, GDHandle gd);
ComponentResult GraphicsImportSetGraphicsMode(GraphicsImportComponent ci, SInt32 graphicsMode, const RGBColor* opColor);
// Records the drawing into the importer's port (the current port when none was set).
ComponentResult GraphicsImportDraw(GraphicsImportComponent ci);
OSErr CloseComponent(ComponentInstance aComponentInstance);
}
