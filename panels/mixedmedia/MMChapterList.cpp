/*
 * Keeps a comma-separated text of chapter start pages together with an array of its pieces. Both
 * are CoreFoundation objects that this class retains and releases.
 */
#include "MMChapterList.h"

namespace {

// The pieces of text between commas, as a new array of new strings.
CFArrayRef CreatePieces(CFStringRef text)
{
    CFMutableArrayRef pieces = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    if (!pieces) return nullptr;
    CFIndex length = CFStringGetLength(text);
    CFIndex start = 0;
    // The loop runs one step past the end so that the text after the last comma is cut as well.
    // "1,5,,9" gives "1", "5", "" and "9", and an empty text gives a single empty piece.
    for (CFIndex i = 0; i <= length; ++i) {
        if (i < length && CFStringGetCharacterAtIndex(text, i) != ',') continue;
        if (CFStringRef piece = CFStringCreateWithSubstring(kCFAllocatorDefault, text, CFRangeMake(start, i - start))) {
            CFArrayAppendValue(pieces, piece);
            CFRelease(piece);
        }
        start = i + 1;
    }
    return pieces;
}

}  // namespace

MMChapterList::~MMChapterList()
{
    if (mStartPages) CFRelease(mStartPages);
    if (mChapters) CFRelease(mChapters);
}

void MMChapterList::SetStartPageString(CFStringRef text)
{
    // The new text is retained before the old one is released, so passing the same text again
    // keeps it alive.
    if (text) CFRetain(text);
    if (mStartPages) CFRelease(mStartPages);
    if (mChapters) CFRelease(mChapters);
    mStartPages = text;
    mChapters = text ? CreatePieces(text) : nullptr;
}
