/*
 * Stores rules in two levels. ConstraintForest hashes K1 to a heap KeyConstraintTree it owns, and
 * each tree keeps (O1, heap list) pairs sorted by O1 for binary search and owns those lists.
 * insert builds each level on first use. Lookups never build anything and hand back a fresh heap
 * list for the caller to delete.
 */
#include "Constraints/ConstraintForest.h"

#include <algorithm>

ConstraintPair* ItemConstraintList::operator[](UInt32 i) const
{
    return i < mPairs.size() ? new ConstraintPair(mPairs[i]) : nullptr;
}

ItemConstraintList& ItemConstraintList::operator+=(const ItemConstraintList& other)
{
    // A copy first, so that adding a list to itself doubles it.
    const std::vector<ConstraintPair> pairs = other.mPairs;
    mPairs.insert(mPairs.end(), pairs.begin(), pairs.end());
    return *this;
}

KeyConstraintTree::~KeyConstraintTree()
{
    for (auto& entry : mLists)
        delete entry.second;
}

namespace {

bool OptionBefore(const std::pair<SInt32, ItemConstraintList*>& entry, SInt32 o1)
{
    return entry.first < o1;
}

} // namespace

void KeyConstraintTree::insert(SInt32 o1, const ConstraintPair& pair)
{
    auto at = std::lower_bound(mLists.begin(), mLists.end(), o1, OptionBefore);
    // Inserting at the lower bound keeps mLists ascending; with options 3 and 7 present, 5 goes
    // between them.
    if (at == mLists.end() || at->first != o1) at = mLists.insert(at, {o1, new ItemConstraintList(o1)});
    at->second->insert(pair);
}

ItemConstraintList* KeyConstraintTree::GetItemConstraintList(SInt32 o1) const
{
    auto* result = new ItemConstraintList(o1);
    // For -1 the lists are appended in ascending o1, and the result keeps the key -1.
    if (o1 == -1) {
        for (const auto& entry : mLists)
            *result += *entry.second;
    } else if (auto at = std::lower_bound(mLists.begin(), mLists.end(), o1, OptionBefore);
               at != mLists.end() && at->first == o1) {
        *result += *at->second;
    }
    return result;
}

ConstraintForest::~ConstraintForest()
{
    for (auto& entry : mTrees)
        delete entry.second;
}

void ConstraintForest::insert(SInt32 k1, SInt32 o1, const ConstraintPair& pair)
{
    // operator[] adds a null pointer for a new k1, which is then replaced by a new tree.
    KeyConstraintTree*& tree = mTrees[k1];
    if (!tree) tree = new KeyConstraintTree(k1);
    tree->insert(o1, pair);
}

ItemConstraintList* ConstraintForest::GetConstraintList(SInt32 k1, SInt32 o1) const
{
    const auto found = mTrees.find(k1);
    // A missing keyword gives null, but a known keyword with an unknown option gives an empty list
    // that still must be deleted.
    return found == mTrees.end() ? nullptr : found->second->GetItemConstraintList(o1);
}
