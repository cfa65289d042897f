// libFuzzer target: flattened store bytes in, as a saved model comes back from print settings or
// a preset. The store is rebuilt into a model (checking a sample PPD's name against an accepted
// one), its values restored, and the model walked, saved and flattened again.
//
// Most byte-level mutations of a flattened store break its framing and stop at unflattening, so a
// custom mutator also edits the store item by item (bytes, numbers at their edges, byte order,
// removal, ids borrowed from other items) and flattens it again.
#include "FuzzModel.h"

#include <CoreServices/MacMemory.h>

#include <algorithm>
#include <cstring>
#include <random>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

const char kPPD[] = "*PPD-Adobe: \"4.3\"\n*PCFileName: \"KORVO.PPD\"\n";

struct Item
{
    UInt32 tag;
    SInt32 id;
    std::vector<uint8_t> bytes;
};

bool ReadItems(const uint8_t* data, size_t size, std::vector<Item>& items)
{
    std::unique_ptr<Settings> settings = fuzzmodel::Unflatten(data, size);
    if (!settings) return false;
    UInt32 tag;
    SInt32 id, itemSize, attributes;
    for (OSStatus status = settings->First(tag, id, itemSize, attributes); status == noErr;
         status = settings->Next(tag, id, itemSize, attributes)) {
        Item item{tag, id, std::vector<uint8_t>(size_t(itemSize))};
        settings->Get(tag, id, item.bytes.data(), itemSize, false);
        items.push_back(std::move(item));
    }
    return true;
}

// The items flattened into data; 0 when they don't fit.
size_t WriteItems(const std::vector<Item>& items, uint8_t* data, size_t maxSize)
{
    Settings settings;
    for (const Item& item : items) settings.Add(item.tag, item.id, item.bytes.data(), SInt32(item.bytes.size()));
    Handle flattened = nullptr;
    if (settings.GetSettingsHandle(&flattened) != noErr || !flattened) return 0;
    const size_t size = size_t(GetHandleSize(flattened));
    if (size <= maxSize) memcpy(data, *flattened, size);
    DisposeHandle(flattened);
    return size <= maxSize ? size : 0;
}

void MutateItem(std::vector<Item>& items, std::minstd_rand& random)
{
    Item& item = items[random() % items.size()];
    const Item& other = items[random() % items.size()];
    switch (random() % 6) {
    case 0: {
        std::vector<uint8_t>& b = item.bytes;
        const size_t size = b.size();
        b.resize(size * 2 + 8);
        b.resize(LLVMFuzzerMutate(b.data(), size, b.size()));
        break;
    }
    case 1: {
        static const SInt32 edges[] = {0, 1, -1, 2, 999, 1000, 10001, 0x7FFFFFFF, SInt32(0x80000000), 0xFFFF, 0x10000};
        const SInt32 value = edges[random() % (sizeof edges / sizeof edges[0])];
        item.bytes.assign(reinterpret_cast<const uint8_t*>(&value), reinterpret_cast<const uint8_t*>(&value) + 4);
        break;
    }
    case 2:
        std::reverse(item.bytes.begin(), item.bytes.begin() + std::min<size_t>(item.bytes.size(), 4));
        break;
    case 3:
        items.erase(items.begin() + (&item - items.data()));
        break;
    case 4:
        item.id = other.id;
        break;
    default:
        item.tag = other.tag;
        break;
    }
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    std::vector<Item> items;
    if (random() % 4 == 0 || !ReadItems(data, size, items) || items.empty()) return LLVMFuzzerMutate(data, size, maxSize);
    for (unsigned edits = 1 + random() % 3; edits > 0 && !items.empty(); --edits) MutateItem(items, random);
    const size_t written = WriteItems(items, data, maxSize);
    return written ? written : LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFStringRef name = CFSTR("KORVO.PPD");
    static CFArrayRef accepted = CFArrayCreate(kCFAllocatorDefault, reinterpret_cast<const void**>(&name), 1,
                                               &kCFTypeArrayCallBacks);
    static CFURLRef url = fuzzmodel::ScratchPPD(reinterpret_cast<const uint8_t*>(kPPD), sizeof kPPD - 1);
    // Every other input goes without accepted names, so that the header values are read even
    // when the name check would fail.
    auto model = fuzzmodel::Rebuild(data, size, url, size % 2 ? accepted : nullptr);
    if (!model) return 0;
    fuzzmodel::Exercise(*model);
    fuzzmodel::Flatten(*model);
    return 0;
}
