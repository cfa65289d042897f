// PointerList (borrowed pointers) and PtrLinkList (owned elements).
#include "PointerList.h"
#include "PtrLinkList.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Copies the pointers from Begin to End through the const iterator, so a whole order can be
// compared in one assertion.
std::vector<const void*> Contents(const PointerList& list)
{
    std::vector<const void*> out;
    for (ConstPointerListItr at = list.Begin(); at != list.End(); ++at)
        out.push_back(*at);
    return out;
}

// On an empty list, Front and Back return nullptr, and PopFront and PopBack leave the list
// unchanged.
TEST(PointerList, StartsEmpty)
{
    PointerList list;
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(list.Begin() == list.End());
    EXPECT_EQ(nullptr, list.Front());
    EXPECT_EQ(nullptr, list.Back());
    list.PopFront();
    list.PopBack();
    EXPECT_EQ(0u, list.Size());
}

TEST(PointerList, InsertsAndErasesInOrder)
{
    int a, b, c, d;
    PointerList list;
    // PushFront returns an iterator to the new node, which is kept here for the Erase below.
    PointerListItr atA = list.PushFront(&a);
    list.PushBack(&b);
    list.PushFront(&c);
    EXPECT_EQ((std::vector<const void*>{&c, &a, &b}), Contents(list));
    EXPECT_EQ(&c, list.Front());
    EXPECT_EQ(&b, list.Back());

    // Erase returns an iterator to the element that followed the erased one, here &b.
    PointerListItr next = list.Erase(atA);
    EXPECT_EQ(&b, *next);
    EXPECT_EQ(nullptr, *atA);  // the erased position is no longer usable
    // Erasing again through the already erased iterator returns Begin and changes nothing.
    EXPECT_TRUE(list.Erase(atA) == list.Begin());
    // Inserting before next (&b) places &d between &c and &b.
    list.InsertBefore(next, &d);
    EXPECT_EQ((std::vector<const void*>{&c, &d, &b}), Contents(list));

    PointerListItr back = list.End();
    --back;
    // End can be decremented to reach the last element. Postfix -- yields the old position, then
    // steps back to &d.
    EXPECT_EQ(&b, *back--);
    EXPECT_EQ(&d, *back);

    // Erasing the whole range returns End and empties the list.
    EXPECT_TRUE(list.Erase(list.Begin(), list.End()) == list.End());
    EXPECT_TRUE(list.Empty());
}

TEST(PointerList, CopiesShareThePointersAndOwnNone)
{
    std::vector<int> values{1, 2, 3};
    PointerList original;
    for (int& v : values)
        original.PushBack(&v);
    {
        PointerList copy(original);
        PointerList assigned;
        assigned.PushBack(&values[0]);
        // Assignment replaces the earlier single entry, and self-assignment leaves the contents
        // intact.
        assigned = original;
        assigned = assigned;
        EXPECT_EQ(Contents(original), Contents(copy));
        EXPECT_EQ(Contents(original), Contents(assigned));
        copy.PopBack();
        // Popping from the copy does not shorten the original, so each list has its own nodes.
        EXPECT_EQ(3u, original.Size());
    }
    // The copies are gone; what they pointed at is untouched (ASan would report a free).
    EXPECT_EQ(3, *static_cast<int*>(original.Back()));
}

// MoveFrom appends every node of from to the end of into, in order, and leaves from empty. The
// four cases cover every pairing of empty and non-empty lists.
TEST(PointerList, MoveFromTakesTheNodesInOrder)
{
    int a, b, c, d;
    struct Case
    {
        const char* name;
        std::vector<int*> into, from, expected;
    } cases[] = {
        {"into empty", {}, {&a, &b}, {&a, &b}},
        {"appended", {&a}, {&b, &c}, {&a, &b, &c}},
        {"from empty", {&a, &b}, {}, {&a, &b}},
        {"both empty", {}, {}, {}},
    };
    for (const Case& c : cases) {
        PointerList into, from;
        for (int* p : c.into)
            into.PushBack(p);
        for (int* p : c.from)
            from.PushBack(p);
        into.MoveFrom(from);
        EXPECT_EQ(Contents(into), std::vector<const void*>(c.expected.begin(), c.expected.end())) << c.name;
        EXPECT_EQ(into.Size(), c.expected.size()) << c.name;
        EXPECT_TRUE(from.Empty()) << c.name;
        EXPECT_TRUE(from.Begin() == from.End()) << c.name;
        // Both lists stay usable at both ends.
        from.PushBack(&d);
        into.PushBack(&d);
        into.PushFront(&d);
        EXPECT_EQ(&d, from.Front()) << c.name;
        EXPECT_EQ(c.expected.size() + 2, into.Size()) << c.name;
        PointerListItr last = into.End();
        --last;
        EXPECT_EQ(&d, *last) << c.name;
    }
    PointerList self;
    self.PushBack(&a);
    // Moving a list into itself leaves its single element in place.
    self.MoveFrom(self);
    EXPECT_EQ(Contents(self), std::vector<const void*>{&a});
}

// An element that records its destruction.
class Counted : public LinkElement_Dual
{
public:
    Counted(int id, std::map<int, int>& deletions) : mId(id), mDeletions(deletions) {}
    // Each destruction is counted under its id, so a double delete shows up as 2 and a missing
    // delete as an absent key.
    ~Counted() override { ++mDeletions[mId]; }
    int mId;
    // This is a reference, so the map must outlive every element.
    std::map<int, int>& mDeletions;
};

TEST(PtrLinkList, DeletesEachElementExactlyOnce)
{
    std::map<int, int> deletions;
    {
        // The constructor takes the first element. add(nullptr) returns false and does not change
        // the count. index is zero-based, so index(2) is the third element and index(3) is
        // nullptr.
        PtrLinkList list(new Counted(0, deletions));
        EXPECT_TRUE(list.add(new Counted(1, deletions)));
        EXPECT_TRUE(list.add(new Counted(2, deletions)));
        EXPECT_FALSE(list.add(nullptr));
        ASSERT_EQ(3u, list.Count());
        EXPECT_EQ(2, static_cast<Counted*>(list.index(2))->mId);
        EXPECT_EQ(nullptr, list.index(3));

        LinkElementDualIterator at(list);
        EXPECT_EQ(0, static_cast<Counted*>(*at)->mId);
        ++at;
        // Postfix ++ advances the iterator as well, bringing it to element 2.
        at++;
        EXPECT_EQ(list.index(2), *at);
        --at;
        EXPECT_EQ(list.index(1), *at);
        ++at;
        ++at;
        // Stepping past the last element gives nullptr. One more step still compares equal to a
        // default-constructed iterator.
        EXPECT_EQ(nullptr, *at);
        ++at;
        EXPECT_TRUE(at == LinkElementDualIterator());
        EXPECT_TRUE(deletions.empty());
    }
    // Leaving the scope deletes each of the three elements exactly once.
    EXPECT_EQ((std::map<int, int>{{0, 1}, {1, 1}, {2, 1}}), deletions);

    PtrLinkList empty;
    EXPECT_EQ(nullptr, empty.index(0));
    EXPECT_EQ(nullptr, *LinkElementDualIterator(empty));
}

// A list that empties itself by hand, as a subclass may, and fills again.
class Refilled : public PtrLinkList
{
public:
    void EmptyByHand()
    {
        // The next link is read before the delete, because the element is freed.
        for (LinkElement_Dual* element = mFirst; element;) {
            LinkElement_Dual* next = element->Next();
            delete element;
            element = next;
        }
        // All three fields are reset, so that index and add work again from an empty state.
        mFirst = mLast = nullptr;
        mCount = 0;
    }
};

// 70000 elements go past 65535. index(65536) therefore returns element 65536 only if the count and
// the position do not wrap at 16 bits.
TEST(PtrLinkList, IndexReachesPastA16BitCountAndFollowsAListEmptiedByHand)
{
    std::map<int, int> deletions;
    Refilled list;
    constexpr int kCount = 70000;
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(list.add(new Counted(i, deletions)));
    for (UInt32 n : {0u, 65535u, 65536u, 69999u})
        EXPECT_EQ(int(n), static_cast<Counted*>(list.index(n))->mId) << n;
    EXPECT_EQ(nullptr, list.index(70000));

    list.EmptyByHand();
    EXPECT_EQ(nullptr, list.index(0));
    // After the manual emptying, add starts again at index 0.
    list.add(new Counted(-1, deletions));
    list.add(new Counted(-2, deletions));
    EXPECT_EQ(-1, static_cast<Counted*>(list.index(0))->mId);
    EXPECT_EQ(-2, static_cast<Counted*>(list.index(1))->mId);
    EXPECT_EQ(nullptr, list.index(2));
}

}  // namespace
