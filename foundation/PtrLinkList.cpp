/*
 * Keeps a doubly linked list of LinkElement_Dual elements that it owns and deletes in its
 * destructor. Alongside the links it holds a vector of the same elements in order, so index()
 * answers without walking the links. add appends at the end and records the element in both.
 */
#include "PtrLinkList.h"

LinkElementDualIterator::LinkElementDualIterator(PtrLinkList& list) : mElement(list.First()) {}

LinkElementDualIterator& LinkElementDualIterator::operator++()
{
    if (mElement)
        mElement = mElement->Next();
    return *this;
}

LinkElementDualIterator LinkElementDualIterator::operator++(int)
{
    LinkElementDualIterator before = *this;
    ++*this;
    return before;
}

LinkElementDualIterator& LinkElementDualIterator::operator--()
{
    if (mElement)
        mElement = mElement->Prev();
    return *this;
}

LinkElementDualIterator LinkElementDualIterator::operator--(int)
{
    LinkElementDualIterator before = *this;
    --*this;
    return before;
}

PtrLinkList::PtrLinkList(LinkElement_Dual* first)
    : mCurrent(nullptr), mFirst(nullptr), mLast(nullptr), mCount(0), mConstructed(true)
{
    // add refuses only null, so when a first element is given, mConstructed stays true.
    if (first)
        mConstructed = add(first);
}

PtrLinkList::~PtrLinkList()
{
    LinkElement_Dual* element = mFirst;
    while (element) {
        LinkElement_Dual* next = element->mNext;
        delete element;
        element = next;
    }
}

void PtrLinkList::dumpEntireList(char*) {}

bool PtrLinkList::add(LinkElement_Dual* element)
{
    if (!element)
        return false;
    element->mNext = nullptr;
    element->mPrev = mLast;
    if (mLast) {
        mLast->mNext = element;
    } else {
        mFirst = element;
        // Adding to an empty list starts the position vector over, so index 0 is this element.
        mPositions.clear();
    }
    mLast = element;
    mPositions.push_back(element);
    ++mCount;
    return true;
}

LinkElement_Dual* PtrLinkList::index(UInt32 n) const
{
    // An out-of-range index answers null. Both bounds are checked because the count and the vector
    // are kept separately.
    return n < mCount && n < mPositions.size() ? mPositions[n] : nullptr;
}
