// The rule stores of a model's constraints: ConstraintForest maps a keyword (K1) to its
// KeyConstraintTree, which maps an option (O1) to its ItemConstraintList of (K2, O2) pairs. Every
// text is an index into the model's CStringSoup.
#pragma once

#include <MacTypes.h>

#include <unordered_map>
#include <utility>
#include <vector>

typedef std::pair<SInt32, SInt32> ConstraintPair; // (K2, O2)

class ItemConstraintList
{
public:
    explicit ItemConstraintList(SInt32 key) : mKey(key) {}
    ItemConstraintList(const ItemConstraintList& other) = default;
    ItemConstraintList& operator=(const ItemConstraintList& other) = default;
    virtual ~ItemConstraintList() = default;

    SInt32 Key() const { return mKey; }
    void insert(const ConstraintPair& pair) { mPairs.push_back(pair); }
    void insert(SInt32 k2, SInt32 o2) { mPairs.emplace_back(k2, o2); }
    SInt32 size() const { return SInt32(mPairs.size()); }
    // A new heap copy of the i-th pair (the caller deletes it); null past the end.
    ConstraintPair* operator[](UInt32 i) const;
    const ConstraintPair& at(UInt32 i) const { return mPairs[i]; }
    // Appends the other list's pairs.
    ItemConstraintList& operator+=(const ItemConstraintList& other);
    // Appends to this list (the left operand) and answers it.
    ItemConstraintList& operator+(const ItemConstraintList& other) { return *this += other; }

private:
    SInt32 mKey;
    std::vector<ConstraintPair> mPairs;
};

class KeyConstraintTree
{
public:
    explicit KeyConstraintTree(SInt32 key) : mKey(key) {}
    virtual ~KeyConstraintTree();
    KeyConstraintTree(const KeyConstraintTree&) = delete;
    KeyConstraintTree& operator=(const KeyConstraintTree&) = delete;

    SInt32 Key() const { return mKey; }
    // Appends the pair to the list of option o1, made when missing.
    void insert(SInt32 o1, const ConstraintPair& pair);
    // A new list (the caller deletes it) with key o1 holding the pairs of option o1, or, for
    // o1 = -1, of every option in ascending order.
    ItemConstraintList* GetItemConstraintList(SInt32 o1) const;

private:
    SInt32 mKey;
    // (o1, its list) in ascending o1: a keyword has a few options, and parsing a large PPD
    // inserts thousands of rules.
    std::vector<std::pair<SInt32, ItemConstraintList*>> mLists;
};

class ConstraintForest
{
public:
    ConstraintForest() = default;
    virtual ~ConstraintForest();
    ConstraintForest(const ConstraintForest&) = delete;
    ConstraintForest& operator=(const ConstraintForest&) = delete;

    void insert(SInt32 k1, SInt32 o1, const ConstraintPair& pair);
    void insert(SInt32 k1, SInt32 o1, SInt32 k2, SInt32 o2) { insert(k1, o1, ConstraintPair(k2, o2)); }
    // The tree of k1's GetItemConstraintList(o1) (the caller deletes it), or null without a tree.
    ItemConstraintList* GetConstraintList(SInt32 k1, SInt32 o1) const;

private:
    // Only looked up, never walked in order.
    std::unordered_map<SInt32, KeyConstraintTree*> mTrees;
};
