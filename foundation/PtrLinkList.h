// PtrLinkList: an intrusive list of polymorphic elements (LinkElement_Dual) that the list owns
// and deletes, with its iterator.
#pragma once

#include <MacTypes.h>

#include <vector>

class LinkElement_Dual
{
public:
    LinkElement_Dual() : mNext(nullptr), mPrev(nullptr) {}
    virtual ~LinkElement_Dual() = default;
    LinkElement_Dual(const LinkElement_Dual&) = delete;
    LinkElement_Dual& operator=(const LinkElement_Dual&) = delete;

    LinkElement_Dual* Next() const { return mNext; }
    LinkElement_Dual* Prev() const { return mPrev; }

private:
    friend class PtrLinkList;
    LinkElement_Dual* mNext;
    LinkElement_Dual* mPrev;
};

class PtrLinkList;

class LinkElementDualIterator
{
public:
    LinkElementDualIterator(LinkElement_Dual* element = nullptr) : mElement(element) {}
    // Positioned at the list's first element.
    explicit LinkElementDualIterator(PtrLinkList& list);

    LinkElement_Dual* operator*() const { return mElement; }
    // A null position stays null.
    LinkElementDualIterator& operator++();
    LinkElementDualIterator operator++(int);
    LinkElementDualIterator& operator--();
    LinkElementDualIterator operator--(int);
    bool operator==(const LinkElementDualIterator& other) const { return mElement == other.mElement; }
    bool operator!=(const LinkElementDualIterator& other) const { return mElement != other.mElement; }

private:
    LinkElement_Dual* mElement;
};

class PtrLinkList
{
public:
    // With an element, adds it and records the result in mConstructed.
    explicit PtrLinkList(LinkElement_Dual* first = nullptr);
    // Deletes every element once, from the first along next.
    virtual ~PtrLinkList();
    PtrLinkList(const PtrLinkList&) = delete;
    PtrLinkList& operator=(const PtrLinkList&) = delete;

    virtual void dumpEntireList(char* title);

    // Appends at the end; false for null.
    bool add(LinkElement_Dual* element);
    // The element at position n (from 0), null when n is not below the count; found directly,
    // not by walking the links, so a loop over a long list stays linear.
    LinkElement_Dual* index(UInt32 n) const;

    UInt32 Count() const { return mCount; }
    LinkElement_Dual* First() const { return mFirst; }

protected:
    LinkElementDualIterator mCurrent;
    LinkElement_Dual* mFirst;
    LinkElement_Dual* mLast;
    UInt32 mCount;
    bool mConstructed;

private:
    // The elements in list order, for index. A subclass that empties the list by hand (first and
    // last null, count 0) leaves it stale; the next add starts it afresh.
    std::vector<LinkElement_Dual*> mPositions;
};
