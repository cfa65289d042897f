/*
 * Takes a snapshot of an item list's expert items and later puts it back. save clears a table
 * indexed by keyword index and records, for each item, its pointer, value and selected option
 * keyword. restore matches items by both index and pointer, and turns each recorded keyword back
 * into a value on the same item object.
 */
#include "TinctorSettings.h"

#include "TinctorItemList.h"

#include "Diagnostics.h"

TinctorSettings::TinctorSettings(TinctorItemList* list) : mValid(false), mSaved(false)
{
    if (list) mValid = save(list);
}

bool TinctorSettings::save(TinctorItemList* list)
{
    if (!list || !list->isValid()) {
        QalAssert(true, "save\tTinctorItemList = NULL", __FILE__, __LINE__);
        return false;
    }
    // Every entry is cleared first, so an index that no item fills in this save holds a null item,
    // and restore then skips it.
    mEntries = {};
    for (TinctorItem* item = list->FirstItem(); item; item = TinctorItemList::NextItem(item)) {
        short index = item->getKeywordIndex();
        if (index < 1 || index > kLastExpertKeywordIndex) continue;
        Entry& entry = mEntries[size_t(index)];
        entry.item = item;
        entry.value = item->getValue();
        // The keyword is kept only when getNthKeyword answers non-null; otherwise the entry has no
        // keyword, and restore leaves that item alone.
        if (const char* keyword = item->getNthKeyword(int(entry.value))) entry.keyword = keyword;
    }
    mSaved = true;
    return true;
}

bool TinctorSettings::restore(TinctorItemList* list)
{
    if (!mValid || !list) {
        QalAssert(true, !mValid ? "restore\tTinctorValue invalid" : "restore\tTinctorItemList = NULL", __FILE__,
                  __LINE__);
        return false;
    }
    for (TinctorItem* item = list->FirstItem(); item; item = TinctorItemList::NextItem(item)) {
        short index = item->getKeywordIndex();
        if (index < 1 || index > kLastExpertKeywordIndex) continue;
        const Entry& entry = mEntries[size_t(index)];
        // The pointer must match as well as the index, so an item that is not the recorded object
        // is never written.
        if (entry.item != item || !entry.keyword) continue;
        // A zero answer from getValueByKeyword means the keyword is no longer offered, and the
        // item keeps its current value.
        if (unsigned long value = item->getValueByKeyword(entry.keyword->c_str())) item->setValue(value);
    }
    // After a restore, isSaved reports false until the next save.
    mSaved = false;
    return true;
}
