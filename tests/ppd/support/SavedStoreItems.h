// A settings store as a list of items, for suites that edit saved models by hand.
#pragma once

#include "Settings.h"

#include <memory>
#include <vector>

namespace ppdtest {

struct StoreItem
{
    UInt32 tag;
    SInt32 id;
    std::vector<UInt8> bytes;
};

// Every item of the store, in store order.
std::vector<StoreItem> Items(Settings& settings);
// A new store of those items.
std::unique_ptr<Settings> StoreOf(const std::vector<StoreItem>& items);
// The id under which the element of that keyword was saved, or 0.
SInt32 IdOf(Settings& settings, const char* keyword);

} // namespace ppdtest
