/*
 * Interns strings in an open-addressing hash table. Each new text is copied into a heap CString
 * kept in mStrings, with its hash and a view of that copy at the same position in mEntries, and
 * its position + 1 in mSlots. Insert grows the table before probing, so at most half the slots are
 * ever used and the linear probe in SlotOf always reaches an empty slot. Find by text probes the
 * same way. Clear deletes the copies and empties all three vectors.
 */
#include "Constraints/CStringSoup.h"

#include <cstring>
#include <string>

namespace {

// A word at a time: the texts are keywords and options of some ten bytes, and a large PPD looks
// tens of thousands of them up; std::hash's byte-wise mixing showed in every parse.
size_t HashOf(std::string_view text)
{
    constexpr UInt64 kMultiplier = 0xFF51AFD7ED558CCDull;
    // Seeding with the length keeps a text apart from the same bytes followed by zero bytes, since
    // the tail word below is zero-padded.
    UInt64 hash = text.size() * 0x9E3779B97F4A7C15ull;
    const char* p = text.data();
    size_t left = text.size();
    for (; left >= 8; p += 8, left -= 8) {
        UInt64 word;
        std::memcpy(&word, p, 8);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 32;
    }
    // The 1 to 7 remaining bytes are packed first byte lowest into a zeroed word; a 10-byte text
    // gives one full word, then a 2-byte tail.
    if (left) {
        UInt64 word = 0;
        for (size_t i = 0; i < left; ++i)
            word |= UInt64(static_cast<unsigned char>(p[i])) << (8 * i);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 32;
    }
    // The final fold brings high bits down, because SlotOf uses only the low bits (hash & mask).
    return size_t(hash ^ (hash >> 29));
}

} // namespace

SInt32 CStringSoup::Insert(const char* text)
{
    return text ? Insert(std::string_view(text)) : -1;
}

SInt32 CStringSoup::Insert(std::string_view text)
{
    // Growing comes before the probe, even for a text already present. With 64 slots, 32 strings
    // fit (2 * 32 = 64); the 33rd insert gives 66 > 64 and doubles to 128. An empty table grows to
    // 64 on the first insert.
    if (2 * (mStrings.size() + 1) > mSlots.size()) Grow();
    const size_t hash = HashOf(text);
    const size_t slot = SlotOf(text, hash);
    // A slot holding a text stores its position + 1, so an equal text returns its old index.
    if (mSlots[slot]) return mSlots[slot] - 1;
    auto* copy = new CString(std::string(text).c_str());
    mStrings.push_back(copy);
    mEntries.push_back({hash, std::string_view(*copy, copy->Size())});
    mSlots[slot] = SInt32(mStrings.size());
    return SInt32(mStrings.size()) - 1;
}

const char* CStringSoup::Find(SInt32 index) const
{
    if (index < 0 || size_t(index) >= mStrings.size()) return nullptr;
    return *mStrings[size_t(index)];
}

SInt32 CStringSoup::Find(const char* text) const
{
    // An empty table has no mask to probe with. Otherwise, an empty slot stores 0, which returns 0
    // - 1 = -1.
    if (!text || mSlots.empty()) return -1;
    const std::string_view view(text);
    return mSlots[SlotOf(view, HashOf(view))] - 1;
}

void CStringSoup::Clear()
{
    for (CString* string : mStrings)
        delete string;
    mStrings.clear();
    mEntries.clear();
    mSlots.clear();
}

size_t CStringSoup::SlotOf(std::string_view text, size_t hash) const
{
    // The slot count is always 64 doubled, a power of two, so size - 1 is a valid mask.
    const size_t mask = mSlots.size() - 1;
    size_t slot = hash & mask;
    for (; mSlots[slot]; slot = (slot + 1) & mask) {
        const Entry& entry = mEntries[size_t(mSlots[slot] - 1)];
        if (entry.hash == hash && entry.text == text) break;
    }
    return slot;
}

void CStringSoup::Grow()
{
    // The rebuild reuses the stored hashes without rehashing any text. Positions do not move, so
    // indexes already handed out stay valid.
    mSlots.assign(mSlots.empty() ? 64 : 2 * mSlots.size(), 0);
    const size_t mask = mSlots.size() - 1;
    for (size_t position = 0; position < mEntries.size(); ++position) {
        size_t slot = mEntries[position].hash & mask;
        while (mSlots[slot])
            slot = (slot + 1) & mask;
        mSlots[slot] = SInt32(position + 1);
    }
}
