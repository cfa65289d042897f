// Crafted saved models: a saved model comes back from print settings and presets, so its counts
// are outside input. Whatever the counts claim, a rebuild builds only elements whose items the
// store holds, and what it holds in memory stays within a small multiple of the store's size.
// This suite counts the bytes held through operator new, so it is a program of its own.
#include "PPDParseSupport.h"
#include "PPDTestSupport.h"
#include "SavedStoreItems.h"

#include "PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDObjects/PPDXControls.h"
#include "PPDObjects/PPDXGroups.h"
#include "PPDObjects/PPDXProperties.h"
#include "PPDObjects/PPDXSettingsItems.h"
#include "PPDObjects/PPDXShortcuts.h"

#include <CoreServices/MacMemory.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <set>
#include <string>

namespace {

// Bytes currently held through operator new, counted by malloc_usable_size; Hold adds, Release
// subtracts and PeakSince reads it.
std::atomic<long long> gHeld{0};
// The highest value gHeld has reached since PeakSince last reset it; it only rises between resets.
std::atomic<long long> gPeak{0};

// Allocates for every replaced operator new; a zero-byte request still gets a real block, and a
// failed malloc throws bad_alloc as operator new must.
void* Hold(size_t size)
{
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    // The usable size is counted rather than the requested one, because Release only has the
    // pointer and must subtract exactly what was added; a 17-byte request may count as 24 if the
    // allocator rounds it up.
    const long long held = gHeld += static_cast<long long>(malloc_usable_size(block));
    long long peak = gPeak.load();
    // Raises the peak only while this held value beats it; a failed compare_exchange_weak reloads
    // peak, so the loop also ends once another thread has stored a higher one, and spurious
    // failures just retry.
    while (held > peak && !gPeak.compare_exchange_weak(peak, held)) {
    }
    return block;
}

void Release(void* block) noexcept
{
    // Deleting null must do nothing, so it is neither counted nor freed.
    if (!block) return;
    // The usable size is read before free, since it can't be asked of a freed block.
    gHeld -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}

} // namespace

// Replacing the global forms sends every allocation of the program, gtest's included, through the
// counters, which is why the suite runs as a program of its own.
void* operator new(size_t size)
{
    return Hold(size);
}
void* operator new[](size_t size)
{
    return Hold(size);
}
// The nothrow form turns Hold's bad_alloc into a null return.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Hold(size);
    } catch (...) {
        return nullptr;
    }
}
// Forwards to the single-object nothrow form, so both count the same way.
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* block) noexcept
{
    Release(block);
}
void operator delete[](void* block) noexcept
{
    Release(block);
}
// The sized forms ignore the size: Release subtracts the usable size that Hold added, which may
// differ from it.
void operator delete(void* block, size_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, size_t) noexcept
{
    Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}

using namespace ppdtest;
using namespace PPDXItem;

namespace {

// The most bytes a rebuild and restore may hold per byte of the flattened store. A saved model
// holds some 3; the dearest items are a kind marker alone (17 bytes build a control and its list
// entries) and a two-byte flag word (a string and its list entry), some 25 each.
constexpr long long kBytesPerStoreByte = 32;

// The most bytes held from here on, beyond what was held when it started.
class PeakSince
{
public:
    // Resets the shared peak to what is held now, so earlier peaks are forgotten; only one
    // PeakSince may be measuring at a time.
    PeakSince() : mStart(gHeld.load()) { gPeak = mStart; }
    // Never below zero while this object lives, since the peak started at mStart and only rises.
    long long Bytes() const { return gPeak.load() - mStart; }

private:
    long long mStart;
};

// Measures the store in its flattened form, the form the bound is set against; no handle counts as
// 0 bytes, after a recorded failure.
long long FlattenedSize(Settings& settings)
{
    Handle flattened = nullptr;
    EXPECT_EQ(settings.GetSettingsHandle(&flattened), noErr);
    const long long size = flattened ? GetHandleSize(flattened) : 0;
    if (flattened) DisposeHandle(flattened);
    return size;
}

std::vector<PPDXPopupControl*> Popups(QalPPD& model)
{
    // Held for the whole walk, so the list is walked under kDisplayAll.
    DisplayOptions all(kDisplayAll);
    std::vector<PPDXPopupControl*> popups;
    CNTL_TYPE kind;
    for (PPDXControl* control = model.GetControls()->First(kind); control;
         control = model.GetControls()->Next(kind))
        if (auto* popup = dynamic_cast<PPDXPopupControl*>(control)) popups.push_back(popup);
    return popups;
}

// Every element and popup item the model holds.
SInt32 ElementsBuilt(QalPPD& model)
{
    // Each counted element or item needs at least one store item of its own, which lets the test
    // compare this sum with the store's item count.
    DisplayOptions all(kDisplayAll);
    SInt32 built = model.GetProperties()->Count() + model.GetGroups()->Count() +
                   SInt32(ControlKeywords(model).size()) + model.GetShortcuts()->Count();
    for (PPDXPopupControl* popup : Popups(model))
        built += popup->ItemCount();
    return built;
}

SInt32 ItemCountOf(QalPPD& model, const char* keyword)
{
    auto* popup = dynamic_cast<PPDXPopupControl*>(Control(model, keyword));
    // -1 for a missing or non-popup control, so it never equals a real count.
    return popup ? popup->ItemCount() : -1;
}

void SetCount(Settings& settings, UInt32 tag, SInt32 id, SInt32 value)
{
    // An ASSERT in a void helper ends only this helper; the failure is still recorded for the
    // test.
    ASSERT_EQ(AddNumber(settings, tag, id, value), noErr);
}

// The saved item id of a popup's k-th item.
SInt32 ItemId(Settings& settings, const char* keyword, SInt32 k)
{
    // Stays 0, with a recorded failure, when the popup has no k-th item id.
    SInt32 id = 0;
    EXPECT_TRUE(PopupItemId(IdOf(settings, keyword), k, id));
    return id;
}

struct Crafted
{
    // Names the case in test names and printed parameters.
    const char* name;
    // Edits the sample's saved store.
    std::function<void(Settings&)> edit;
    // What the rebuilt model must hold, given the parsed one.
    std::function<void(QalPPD& parsed, QalPPD& rebuilt)> check;
};

// Without this gtest would print the bytes of the function objects.
void PrintTo(const Crafted& crafted, std::ostream* out)
{
    *out << crafted.name;
}

class CraftedStore : public testing::TestWithParam<Crafted>
{
};

TEST_P(CraftedStore, BuildsOnlyWhatTheStoreHolds)
{
    auto parsed = ParseFile(SamplePath());
    std::unique_ptr<Settings> store;
    {
        // Scoped so that the first store and what it holds are freed before anything is measured.
        Settings saved;
        ASSERT_TRUE(parsed->Save(saved));
        // A fresh store copied item by item, which the edit can change freely.
        store = StoreOf(Items(saved));
    }
    GetParam().edit(*store);
    // Rebuilt from its flattened form, as the rebuild would read it from a ticket.
    store = ThroughFlattened(*store);
    // Measured after the edit, so the bound grows with what the edit added.
    const long long storeBytes = FlattenedSize(*store);
    FileURL url(SamplePath());

    // Started only now, so parsing and editing don't count; the rebuilt model is freed inside the
    // block, and its peak stays recorded.
    PeakSince peak;
    {
        QalPPD rebuilt(*store, url, nullptr);
        rebuilt.Restore(*store);
        ASSERT_TRUE(rebuilt.IsValidPPD());
        EXPECT_LE(ElementsBuilt(rebuilt), store->Count());
        GetParam().check(*parsed, rebuilt);
    }
    // For example a store of 10000 flattened bytes may make the rebuild hold at most 320000 bytes
    // at its peak.
    EXPECT_LE(peak.Bytes(), kBytesPerStoreByte * storeBytes) << "store of " << storeBytes << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Sample, CraftedStore,
    testing::Values(
        Crafted{"AsSaved", [](Settings&) {},
                [](QalPPD& parsed, QalPPD& rebuilt) {
                    // Unedited, the store rebuilds exactly what the parsed model held.
                    EXPECT_EQ(ElementsBuilt(rebuilt), ElementsBuilt(parsed));
                }},
        Crafted{"PopupsClaimAllItemsAndHoldNone",
                [](Settings& s) {
                    // Every per-item tag is dropped, so popups keep their markers and counts but
                    // no items.
                    const std::set<UInt32> itemTags{kPopupItemKeyword, kPopupItemCFName, kPopupItemCName,
                                                    kPopupItemCode, kPopupItemSelected};
                    std::vector<StoreItem> kept;
                    for (StoreItem& item : Items(s)) {
                        if (itemTags.count(item.tag)) continue;
                        // Each surviving item count is overwritten with a large claim for items
                        // that no longer exist.
                        if (item.tag == kPopupItemCount) item.bytes = {0xFF, 0xFF, 0, 0};
                        kept.push_back(std::move(item));
                    }
                    s = *StoreOf(kept);
                    // And 300 more popups of a marker and a count alone.
                    SInt32 controls = 0;
                    ASSERT_TRUE(ReadNumber(s, kControlsTag, kControlsCount, controls));
                    // The new ids follow on from the saved controls, which start at 5001, so none
                    // collides with a saved one.
                    for (SInt32 id = 5001 + controls; id < 5001 + controls + 300; ++id) {
                        ASSERT_EQ(AddMarker(s, kPopupMarker, id), noErr);
                        SetCount(s, kPopupItemCount, id, 0xFFFF);
                    }
                    // The control count is raised so the rebuild reaches the added popups at all.
                    SetCount(s, kControlsTag, kControlsCount, controls + 300);
                },
                [](QalPPD& parsed, QalPPD& rebuilt) {
                    const std::vector<PPDXPopupControl*> popups = Popups(rebuilt);
                    // Every added marker still builds a popup, but no claim builds an item.
                    EXPECT_EQ(popups.size(), Popups(parsed).size() + 300);
                    for (PPDXPopupControl* popup : popups)
                        EXPECT_EQ(popup->ItemCount(), 0);
                }},
        Crafted{"PopupClaimsMoreItemsThanItHolds",
                [](Settings& s) { SetCount(s, kPopupItemCount, IdOf(s, "*PageSize"), 0xFFFF); },
                [](QalPPD& parsed, QalPPD& rebuilt) {
                    // The claimed 65535 items are ignored; only the items held are built.
                    EXPECT_EQ(ItemCountOf(rebuilt, "*PageSize"), ItemCountOf(parsed, "*PageSize"));
                }},
        Crafted{
            "PopupItemsEndAtTheFirstMissingOne",
            [](Settings& s) { ASSERT_EQ(s.Remove(kPopupItemSelected, ItemId(s, "*PageSize", 2)), noErr); },
            [](QalPPD& parsed, QalPPD& rebuilt) {
                // More than three items are needed, so that items after the removed one exist and
                // are still dropped.
                ASSERT_GT(ItemCountOf(parsed, "*PageSize"), 3);
                // Removing the selection of item 2 ends the list there: items 0 and 1 remain, even
                // though later items are still held.
                EXPECT_EQ(ItemCountOf(rebuilt, "*PageSize"), 2);
            }},
        Crafted{"PagesClaimedBeyondTheSavedOnes",
                [](Settings& s) { SetCount(s, kPagesTag, kPagesCount, 0x7FFFFFFF); },
                [](QalPPD& parsed, QalPPD& rebuilt) {
                    // A page count of 0x7FFFFFFF builds no pages beyond the saved ones.
                    EXPECT_EQ(rebuilt.GetProperties()->Count(), parsed.GetProperties()->Count());
                }},
        Crafted{"ControlsOfAMarkerAlone",
                [](Settings& s) {
                    // Controls and groups that hold nothing but their kind marker.
                    SInt32 controls = 0, groups = 0;
                    ASSERT_TRUE(ReadNumber(s, kControlsTag, kControlsCount, controls));
                    ASSERT_TRUE(ReadNumber(s, kGroupsTag, kGroupsCount, groups));
                    // Five control kinds taken in turn, so 1000 markers give 200 of each.
                    const UInt32 kinds[] = {kBooleanMarker, kJobNoteMarker, kPopupMarker, kRangeMarker,
                                            kSpecialOptionMarker};
                    for (SInt32 i = 0; i < 1000; ++i)
                        ASSERT_EQ(AddMarker(s, kinds[i % 5], 5001 + controls + i), noErr);
                    for (SInt32 i = 0; i < 300; ++i)
                        ASSERT_EQ(
                            AddMarker(s, i % 2 ? kRollDownMarker : kScrollPaneMarker, 4001 + groups + i),
                            noErr);
                    // Controls claim the largest count while groups claim their exact number, so
                    // both a runaway claim and an honest one are tried.
                    SetCount(s, kControlsTag, kControlsCount, 0x7FFFFFFF);
                    SetCount(s, kGroupsTag, kGroupsCount, groups + 300);
                },
                [](QalPPD& parsed, QalPPD& rebuilt) {
                    // Each of the 1000 markers builds one control, and the huge claim builds none
                    // beyond them.
                    EXPECT_EQ(ControlKeywords(rebuilt).size(), ControlKeywords(parsed).size() + 1000);
                }},
        Crafted{"FlagWordsFillingAnItem",
                [](Settings& s) {
                    std::string words;
                    // 10000 two-byte flag words in one 20000-byte item, the dearest kind of store
                    // byte.
                    while (words.size() < 20000)
                        words += "a|";
                    ASSERT_EQ(AddText(s, kFlags, IdOf(s, "*PageSize"), words.c_str()), noErr);
                },
                [](QalPPD&, QalPPD& rebuilt) { EXPECT_NE(Control(rebuilt, "*PageSize"), nullptr); }}),
    [](const testing::TestParamInfo<Crafted>& info) { return std::string(info.param.name); });

} // namespace
