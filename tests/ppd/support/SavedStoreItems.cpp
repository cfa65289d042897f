/*
 * Copies a Settings store out into plain items by walking its First/Next cursor and reading each
 * item's bytes, and builds a new store from such a list, so suites can edit the list in between.
 * IdOf searches a fresh copy of every item on each call.
 */
#include "SavedStoreItems.h"

#include "PPDObjects/PPDXSettingsItems.h"

#include <gtest/gtest.h>

#include <string>

namespace ppdtest {

std::vector<StoreItem> Items(Settings& settings)
{
    std::vector<StoreItem> items;
    UInt32 tag;
    SInt32 id, size, attributes;
    for (OSStatus status = settings.First(tag, id, size, attributes); status == noErr;
         status = settings.Next(tag, id, size, attributes)) {
        // Each item is read into a buffer of the size that First or Next reported for it.
        StoreItem item{tag, id, std::vector<UInt8>(size_t(size))};
        SInt32 read = size;
        EXPECT_EQ(settings.Get(tag, id, item.bytes.data(), read, false), noErr);
        items.push_back(std::move(item));
    }
    return items;
}

std::unique_ptr<Settings> StoreOf(const std::vector<StoreItem>& items)
{
    auto settings = std::make_unique<Settings>();
    for (const StoreItem& item : items)
        EXPECT_EQ(settings->Add(item.tag, item.id, item.bytes.data(), SInt32(item.bytes.size())), noErr);
    return settings;
}

SInt32 IdOf(Settings& settings, const char* keyword)
{
    // The first keyword item whose bytes match the text exactly, with no terminator compared,
    // gives the id; 0 means no item matched.
    for (const StoreItem& item : Items(settings))
        if (item.tag == PPDXItem::kKeyword && std::string(item.bytes.begin(), item.bytes.end()) == keyword)
            return item.id;
    return 0;
}

} // namespace ppdtest
