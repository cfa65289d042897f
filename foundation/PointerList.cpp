/*
 * Implements a doubly linked list of borrowed pointers between two sentinel nodes stored inside
 * the list object, so an empty list is just the head linked to the tail. Every insertion goes
 * through InsertBefore and every removal through Erase, which keep mCount and the links in step.
 * PopFront, PopBack, MakeEmpty and the range Erase are built on them. The iterators only follow
 * mPrev and mNext, so stepping past either sentinel gives a null iterator whose value is null.
 */
#include "PointerList.h"

#include <new>

PNode::PNode(const void* data) : mData(data), mPrev(nullptr), mNext(nullptr) {}

PNode::~PNode()
{
    mPrev = nullptr;
    mNext = nullptr;
}

PointerListItr& PointerListItr::operator++()
{
    if (mNode)
        mNode = mNode->mNext;
    return *this;
}

PointerListItr PointerListItr::operator++(int)
{
    PointerListItr before = *this;
    ++*this;
    return before;
}

PointerListItr& PointerListItr::operator--()
{
    if (mNode)
        mNode = mNode->mPrev;
    return *this;
}

PointerListItr PointerListItr::operator--(int)
{
    PointerListItr before = *this;
    --*this;
    return before;
}

ConstPointerListItr& ConstPointerListItr::operator++()
{
    if (mNode)
        mNode = mNode->mNext;
    return *this;
}

ConstPointerListItr ConstPointerListItr::operator++(int)
{
    ConstPointerListItr before = *this;
    ++*this;
    return before;
}

ConstPointerListItr& ConstPointerListItr::operator--()
{
    if (mNode)
        mNode = mNode->mPrev;
    return *this;
}

ConstPointerListItr ConstPointerListItr::operator--(int)
{
    ConstPointerListItr before = *this;
    --*this;
    return before;
}

PointerList::PointerList() : mCount(0), mHead(&mHeadNode), mTail(&mTailNode)
{
    mHead->mNext = mTail;
    mTail->mPrev = mHead;
}

// Delegating first links this list's own sentinels. Copying the other list's pointers instead
// would leave them pointing into the other list.
PointerList::PointerList(const PointerList& other) : PointerList()
{
    CopyFrom(other);
}

PointerList& PointerList::operator=(const PointerList& other)
{
    // Self-assignment is skipped, because emptying first would leave nothing to copy.
    if (this != &other) {
        MakeEmpty();
        CopyFrom(other);
    }
    return *this;
}

PointerList::~PointerList()
{
    MakeEmpty();
}

void PointerList::CopyFrom(const PointerList& other)
{
    // This copies the stored pointers in order; the data they point to is shared with the other
    // list.
    for (ConstPointerListItr at = other.Begin(); at != other.End(); ++at)
        PushBack(*at);
}

void* PointerList::Front()
{
    return mCount ? const_cast<void*>(mHead->mNext->mData) : nullptr;
}

void* PointerList::Back()
{
    return mCount ? const_cast<void*>(mTail->mPrev->mData) : nullptr;
}

const void* PointerList::Front() const
{
    return mCount ? mHead->mNext->mData : nullptr;
}

const void* PointerList::Back() const
{
    return mCount ? mTail->mPrev->mData : nullptr;
}

PointerListItr PointerList::InsertBefore(PointerListItr position, const void* data)
{
    PNode* next = position.mNode;
    // The head is refused because nothing may come before it. End() is accepted and appends.
    if (!next || next == mHead)
        return PointerListItr();
    PNode* node = new (std::nothrow) PNode(data);
    if (!node)
        return PointerListItr();
    node->mPrev = next->mPrev;
    node->mNext = next;
    next->mPrev->mNext = node;
    next->mPrev = node;
    ++mCount;
    return PointerListItr(node);
}

PointerListItr PointerList::Erase(PointerListItr& position)
{
    PNode* node = position.mNode;
    if (!node)
        return Begin();
    // Sentinels are never deleted. Erasing the head answers the first element, and erasing the
    // tail answers the tail itself.
    if (node == mHead || node == mTail)
        return PointerListItr(node == mHead ? mHead->mNext : mTail);
    PNode* next = node->mNext;
    node->mPrev->mNext = next;
    next->mPrev = node->mPrev;
    delete node;
    --mCount;
    position.mNode = nullptr;
    return PointerListItr(next);
}

PointerListItr PointerList::Erase(PointerListItr first, PointerListItr last)
{
    // The loop stops at the tail or at a null position, so it ends even if last is never reached
    // from first.
    while (first != last && first.mNode && first.mNode != mTail)
        first = Erase(first);
    return last;
}

void PointerList::PopFront()
{
    if (mCount)
        Erase(Begin());
}

void PointerList::PopBack()
{
    if (mCount)
        Erase(PointerListItr(mTail->mPrev));
}

void PointerList::MakeEmpty()
{
    while (mCount)
        PopFront();
}

// This splices in constant time: the other list's first-to-last chain is unhooked from its
// sentinels and hung before this list's tail.
void PointerList::MoveFrom(PointerList& other)
{
    if (&other == this || other.mCount == 0)
        return;
    PNode* first = other.mHead->mNext;
    PNode* last = other.mTail->mPrev;
    other.mHead->mNext = other.mTail;
    other.mTail->mPrev = other.mHead;
    first->mPrev = mTail->mPrev;
    mTail->mPrev->mNext = first;
    last->mNext = mTail;
    mTail->mPrev = last;
    mCount += other.mCount;
    other.mCount = 0;
}
