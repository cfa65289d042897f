// Resource Manager stand-in. A resource file is an XML property list (a bundle's
// Resources/<Executable>.rsrc): resource type (four characters) -> id (decimal text) -> value.
// String lists ('STR#') are arrays of strings; pictures ('PICT') name a file in the folder of
// the resource file; other values are strings or data. Opening a file makes it the current
// resource file; look-ups search the current file, then the files opened before it.
#pragma once

#include <CoreServices/Files.h>
#include <MacTypes.h>

typedef SInt16 ResFileRefNum;
typedef SInt16 ResID;

enum : OSErr {
    resNotFound = -192,
    resFNotFound = -193,  // no such resource file
    mapReadErr = -199,    // the file is not a resource file of this form
};

// The reference that stands for "no resource file" (the empty system file).
enum : ResFileRefNum { kResFileNone = 0 };

extern "C" {

// The status of this thread's last Resource Manager call.
OSErr ResError(void);

// -1 (ResError() says why) when the file can't be opened or parsed.
ResFileRefNum FSpOpenResFile(const FSSpec* spec, SInt8 permission);
ResFileRefNum FSOpenResFile(const FSRef* ref, SInt8 permission);
// The current resource file becomes the one opened before it when this one was current.
void CloseResFile(ResFileRefNum refNum);
ResFileRefNum CurResFile(void);
// resFNotFound (current file unchanged) for a reference that is not open.
void UseResFile(ResFileRefNum refNum);

// The index-th string (from 1) of the 'STR#' list, in the application text encoding, cut to
// 255 bytes; an empty string and resNotFound when there is none.
void GetIndString(Str255 theString, SInt16 strListID, SInt16 index);

// An id for a new resource of the type: from 128 up, used by no resource of that type in any open
// resource file, and not answered before in this process for the type until every such id has
// been (so menus made one after another with these ids never share one). 0 and resNotFound when
// the open files use every id.
ResID UniqueID(ResType theType);

// The resource's bytes in a handle that the resource file owns (valid until ReleaseResource or
// the file is closed). A 'PICT' resource's bytes are the picture file's full path (with a
// terminator). NULL and resNotFound when missing.
Handle GetResource(ResType type, ResID id);
void ReleaseResource(Handle resource);
}
