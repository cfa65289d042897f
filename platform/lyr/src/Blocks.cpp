/*
 * Hands out memory for answers in two ways: blocks stored in a vector that a connection owns, or
 * calloc blocks whose addresses are recorded in a mutex-guarded set. Free releases only recorded
 * addresses, so a null, foreign or repeated pointer returns false and is left alone. The builders
 * compute a whole list's or record array's size first, then lay out pointer tables at the front
 * and the texts after them with TextArea. Every pointer a builder writes thus points into the same
 * block.
 */
#include "Blocks.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

namespace lyrica {

namespace {

// Guards every access to the set of caller blocks.
std::mutex gMutex;
std::unordered_set<const void*>& CallerBlocks()
{
    static std::unordered_set<const void*> blocks;
    return blocks;
}

// Lays texts out after the pointer tables of a block.
class TextArea
{
public:
    explicit TextArea(char* at) : mAt(at) {}
    // Copies the text with its terminator and moves past both; the block must already have been
    // sized, with TextBytes, to hold it.
    char* Put(const std::string& text)
    {
        char* s = mAt;
        memcpy(s, text.c_str(), text.size() + 1);
        mAt += text.size() + 1;
        return s;
    }

private:
    char* mAt;
};

// Bytes for the texts with their terminators, for example {"ab", ""} gives 3 + 1 = 4.
size_t TextBytes(const std::vector<std::string>& texts)
{
    size_t n = 0;
    for (const std::string& t : texts)
        n += t.size() + 1;
    return n;
}

} // namespace

// Both paths zero-fill. A kept block belongs to the vector and is never recorded, so lyrica_free
// refuses it; it lives until the vector is cleared.
void* BlockOwner::Allocate(size_t size, std::vector<std::unique_ptr<char[]>>* keep)
{
    if (keep) {
        std::unique_ptr<char[]> block(new (std::nothrow) char[size]());
        if (!block) return nullptr;
        keep->push_back(std::move(block));
        return keep->back().get();
    }
    void* block = calloc(1, size);
    if (!block) return nullptr;
    std::lock_guard lock(gMutex);
    CallerBlocks().insert(block);
    return block;
}

// The address is removed from the set under the lock, and the memory is freed after the lock is
// released.
bool BlockOwner::Free(void* block)
{
    {
        std::lock_guard lock(gMutex);
        if (!block || CallerBlocks().erase(block) == 0) return false;
    }
    free(block);
    return true;
}

bool BlockOwner::IsCallers(const void* block)
{
    std::lock_guard lock(gMutex);
    return CallerBlocks().count(block) != 0;
}

size_t BlockOwner::Outstanding()
{
    std::lock_guard lock(gMutex);
    return CallerBlocks().size();
}

// For {"A4", "Letter"} on a 64-bit platform the table takes 3 pointers (24 bytes) and the texts 3
// + 7 = 10 bytes, 34 bytes in all. An empty vector gives a block holding only the terminating
// NULL.
char** BuildTextList(const std::vector<std::string>& texts, std::vector<std::unique_ptr<char[]>>* keep)
{
    size_t table = (texts.size() + 1) * sizeof(char*);
    char* block = static_cast<char*>(BlockOwner::Allocate(table + TextBytes(texts), keep));
    if (!block) return nullptr;
    char** list = reinterpret_cast<char**>(block);
    TextArea area(block + table);
    for (size_t i = 0; i < texts.size(); ++i)
        list[i] = area.Put(texts[i]);
    list[texts.size()] = nullptr;
    return list;
}

char* BuildText(const std::string& text, std::vector<std::unique_ptr<char[]>>* keep)
{
    char* block = static_cast<char*>(BlockOwner::Allocate(text.size() + 1, keep));
    if (block) memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

// The layout is the records, then one NULL-terminated media table per tray in tray order, then all
// the texts. The result is always a caller block.
LyricaTrayRecord* BuildTrayRecords(const std::vector<TrayAnswer>& trays)
{
    size_t records = trays.size() * sizeof(LyricaTrayRecord);
    size_t tables = 0, texts = 0;
    for (const TrayAnswer& t : trays) {
        tables += (t.media.size() + 1) * sizeof(char*);
        texts += t.name.size() + 1 + t.mediaType.size() + 1 + TextBytes(t.media);
    }
    char* block = static_cast<char*>(BlockOwner::Allocate(records + tables + texts, nullptr));
    if (!block) return nullptr;
    auto* out = reinterpret_cast<LyricaTrayRecord*>(block);
    auto* table = reinterpret_cast<const char**>(block + records);
    TextArea area(block + records + tables);
    for (size_t i = 0; i < trays.size(); ++i) {
        const TrayAnswer& t = trays[i];
        LyricaTrayRecord& r = out[i];
        r.trayNumber = intptr_t(t.number);
        r.maxCapacity = intptr_t(t.capacity);
        r.currentLevel = intptr_t(t.level);
        r.mediaCount = intptr_t(t.media.size());
        r.trayName = area.Put(t.name);
        r.mediaType = area.Put(t.mediaType);
        // table has moved past the previous tray's entries and its NULL, so each tray's mediaNames
        // starts on its own part of the table area.
        r.mediaNames = table;
        for (const std::string& m : t.media)
            *table++ = area.Put(m);
        *table++ = nullptr;
    }
    return out;
}

} // namespace lyrica
