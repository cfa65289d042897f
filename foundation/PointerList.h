// PointerList: a doubly linked list of untyped pointers that never owns what they point to,
// with its node (PNode) and its plain and const iterators.
#pragma once

#include <MacTypes.h>

class PNode
{
public:
    explicit PNode(const void* data = nullptr);
    virtual ~PNode();

    const void* mData;
    PNode* mPrev;
    PNode* mNext;
};

class PointerListItr
{
public:
    PointerListItr(PNode* node = nullptr) : mNode(node) {}

    // The stored pointer, null at an invalid position.
    void* operator*() const { return mNode ? const_cast<void*>(mNode->mData) : nullptr; }
    PointerListItr& operator++();
    PointerListItr operator++(int);
    PointerListItr& operator--();
    PointerListItr operator--(int);
    bool operator==(const PointerListItr& other) const { return mNode == other.mNode; }
    bool operator!=(const PointerListItr& other) const { return mNode != other.mNode; }

private:
    friend class PointerList;
    PNode* mNode;
};

class ConstPointerListItr
{
public:
    ConstPointerListItr(PNode* node = nullptr) : mNode(node) {}

    const void* operator*() const { return mNode ? mNode->mData : nullptr; }
    ConstPointerListItr& operator++();
    ConstPointerListItr operator++(int);
    ConstPointerListItr& operator--();
    ConstPointerListItr operator--(int);
    bool operator==(const ConstPointerListItr& other) const { return mNode == other.mNode; }
    bool operator!=(const ConstPointerListItr& other) const { return mNode != other.mNode; }

private:
    PNode* mNode;
};

class PointerList
{
public:
    PointerList();
    PointerList(const PointerList& other);
    PointerList& operator=(const PointerList& other);
    ~PointerList();

    UInt32 Size() const { return mCount; }
    bool Empty() const { return mCount == 0; }

    PointerListItr Begin() { return PointerListItr(mHead->mNext); }
    PointerListItr End() { return PointerListItr(mTail); }
    ConstPointerListItr Begin() const { return ConstPointerListItr(mHead->mNext); }
    ConstPointerListItr End() const { return ConstPointerListItr(mTail); }

    // The first or last stored pointer, null when empty.
    void* Front();
    void* Back();
    const void* Front() const;
    const void* Back() const;

    // Answers the iterator at the new node (a null position when no node could be made).
    PointerListItr InsertBefore(PointerListItr position, const void* data);
    PointerListItr PushBack(const void* data) { return InsertBefore(End(), data); }
    PointerListItr PushFront(const void* data) { return InsertBefore(Begin(), data); }

    // Erases the node (never a sentinel) and answers the iterator after it; the caller's
    // iterator becomes null. A null position answers Begin() and erases nothing.
    PointerListItr Erase(PointerListItr& position);
    PointerListItr Erase(PointerListItr&& position) { return Erase(position); }
    // Erases [first, last) and answers last.
    PointerListItr Erase(PointerListItr first, PointerListItr last);

    void PopFront();
    void PopBack();
    void MakeEmpty();
    // Moves the other list's nodes, in order, to the end of this one, leaving the other list
    // empty; no node is made or freed.
    void MoveFrom(PointerList& other);

private:
    void CopyFrom(const PointerList& other);

    UInt32 mCount;
    // The sentinels live in the list: a model holds a list in every element and control, and
    // two allocations fewer per list show in every parse.
    PNode mHeadNode;
    PNode mTailNode;
    PNode* mHead;
    PNode* mTail;
};
