// Stepping a PointerList with a cursor that a container keeps between calls: the First/Next
// iterations of the model's lists.
#pragma once

#include "PointerList.h"

// Puts the cursor on the first node; the pointer there, or null for an empty list.
template <class T> T* CursorFirst(PointerList& list, PointerListItr& cursor)
{
    cursor = list.Begin();
    return cursor == list.End() ? nullptr : static_cast<T*>(*cursor);
}

// Moves the cursor on; the pointer there, or null at the end (and for a cursor never set).
template <class T> T* CursorNext(PointerList& list, PointerListItr& cursor)
{
    if (cursor == PointerListItr() || cursor == list.End()) return nullptr;
    ++cursor;
    return cursor == list.End() ? nullptr : static_cast<T*>(*cursor);
}
