// TinctorSettings: a snapshot of the expert items' values (keyword indices 1 to 18) that the
// Expert Color window restores on Cancel; nothing of it is stored.
#pragma once

#include "TinctorKeywords.h"

#include <array>
#include <optional>
#include <string>

class TinctorItem;
class TinctorItemList;

class TinctorSettings
{
public:
    // With a list, save(list); valid receives its success.
    explicit TinctorSettings(TinctorItemList* list);

    // Refuses a null or invalid list; otherwise records each expert item's value and selected
    // option keyword under its keyword index (items outside 1 to 18 are left out).
    bool save(TinctorItemList* list);
    // Each item of the list that the snapshot recorded under its index gets the value of the
    // recorded keyword; an item that no longer offers that keyword, or had none, stays as it is.
    bool restore(TinctorItemList* list);

    bool isValid() const { return mValid; }
    bool isSaved() const { return mSaved; }

private:
    struct Entry
    {
        TinctorItem* item = nullptr;
        unsigned long value = 0;
        std::optional<std::string> keyword;
    };

    std::array<Entry, kLastExpertKeywordIndex + 1> mEntries;
    bool mValid;
    bool mSaved;
};
