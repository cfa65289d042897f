// The body features: which roll-down makes a valid feature list, the first control of each
// feature, the popup and boolean items' walks, the size protocol, copies bounded by the caller's
// buffers, and the panel data's summary lines and feature text entry.
#include "MixedMediaTestSupport.h"

#include "MixedMediaData.h"
#include "MixedMediaItemList.h"

#include "CFText.h"
#include "PrintSession.h"

#include "PDE/PDEBundle.h"
#include "PPDObjects/PPDXControl.h"
#include "QalJobTicket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using mixedmedia_test::Control;
using mixedmedia_test::InputSlot;
using mixedmedia_test::MakePPD;
using mixedmedia_test::MediaType;
using mixedmedia_test::PageSize;

// Every test needs the panel bundle, so SetUp fails the test if the bundle is missing and
// initializes it before any list is built.
class FeatureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(mixedmedia_test::MixedMediaBundle(), nullptr);
        PDEBundle::InitBundle(mixedmedia_test::MixedMediaBundle());
    }
    // The old list is dropped first because it was built on the current model, which the next line
    // replaces. Passing true builds the feature list at once; a list made with false stays empty.
    MixedMediaPPDItemList& List(const std::vector<Control>& controls, bool rollDown = true)
    {
        mList.reset();
        mModel = panel_test::ParsePPD(mDir, "Features.ppd", MakePPD(controls, rollDown));
        EXPECT_NE(mModel, nullptr);
        mList = std::make_unique<MixedMediaPPDItemList>(mModel.get(), true);
        return *mList;
    }
    // getNextFeature takes no argument, so the list itself keeps the cursor. Each walk must begin
    // with getFirstFeature.
    static std::vector<std::string> Keywords(MixedMediaPPDItemList& list)
    {
        std::vector<std::string> keywords;
        for (MixedMediaItem* item = list.getFirstFeature(); item; item = list.getNextFeature())
            keywords.push_back(item->getFeatureKeyword());
        return keywords;
    }

    testsupport::TempDir mDir;
    std::unique_ptr<QalPPD> mModel;
    std::unique_ptr<MixedMediaPPDItemList> mList;
};

// Returns a copy of the control placed in another group, used to take one feature out of the
// roll-down.
Control Moved(Control control, const std::string& group)
{
    control.group = group;
    return control;
}

// A list is valid only when all three features sit in one roll-down. Missing a feature, moving one
// to another roll-down, or using a plain group makes it invalid.
TEST_F(FeatureTest, TheRollDownMustHoldAllThreeFeatures)
{
    struct Case
    {
        std::string name;
        std::vector<Control> controls;
        bool rollDown;
        bool valid;
    };
    const std::vector<Control> three = {MediaType(), InputSlot(), PageSize()};
    const Case cases[] = {
        {"the three", three, true, true},
        {"the standard controls", mixedmedia_test::StandardControls(), true, true},
        {"no *QvMediaType", {InputSlot(), PageSize()}, true, false},
        {"no *InputSlot", {MediaType(), PageSize()}, true, false},
        {"no *PageSize", {MediaType(), InputSlot()}, true, false},
        {"*InputSlot in another roll-down", {MediaType(), Moved(InputSlot(), "JxMixedMedia"), PageSize()}, true, false},
        {"a plain group", three, false, false},
    };
    // List replaces mModel in every case, so the list built later below uses the last case's
    // plain-group model.
    for (const Case& c : cases) {
        MixedMediaPPDItemList& list = List(c.controls, c.rollDown);
        EXPECT_EQ(list.isValid(), c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(Keywords(list), (std::vector<std::string>{"*QvMediaType", "*InputSlot", "*PageSize"})) << c.name;
        }
    }
    // A list made later is empty until it is initialized.
    MixedMediaPPDItemList later(mModel.get(), false);
    EXPECT_FALSE(later.isValid());
    EXPECT_EQ(later.getFirstFeature(), nullptr);
}

// Each keyword keeps its first control in file order, so the boolean *PageSize wins over the popup
// one, and the list follows the file's order. QvFold is not one of the three features and is left
// out.
TEST_F(FeatureTest, TheFirstControlOfEachFeatureHasItsPlace)
{
    Control booleanSize{"PageSize", "Page Size Switch", "Setup", true, {{"False", "Small"}, {"True", "Large"}}, "True",
                        "JxPaperSource"};
    Control extra{"QvFold", "Fold", "Setup", false, {{"None", "None"}, {"Half", "Half"}}, "None", "JxPaperSource"};
    MixedMediaPPDItemList& list = List({booleanSize, extra, PageSize(), InputSlot(), MediaType()});
    ASSERT_TRUE(list.isValid());
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(Keywords(list), (std::vector<std::string>{"*PageSize", "*InputSlot", "*QvMediaType"}));
    EXPECT_EQ(list.PageSizeItem()->getPPDXControl()->Type(), kBooleanControl);
    EXPECT_TRUE(list.PageSizeItem()->HasFixedSlot());
    EXPECT_EQ(list.findByKeyword("*QvFold"), nullptr);
    EXPECT_FALSE(list.featureIsAvailable("*QvFold"));
    EXPECT_TRUE(list.featureIsAvailable("*InputSlot"));
    // Lookup by display name is exact and case sensitive.
    EXPECT_EQ(list.findByItemName("Paper Source"), list.PaperSourceItem());
    EXPECT_EQ(list.findByItemName("paper source"), nullptr);

    // setToDefaults returns each item to its PPD default: Plain (1) for the paper type and True
    // (1) for the boolean size.
    list.MediaTypeItem()->setValue(3);
    list.PageSizeItem()->setValue(0);
    EXPECT_TRUE(list.setToDefaults());
    EXPECT_EQ(list.MediaTypeItem()->getValue(), 1u);
    EXPECT_EQ(list.PageSizeItem()->getValue(), 1u);
    EXPECT_TRUE(list.rebuildFeatureList());
    EXPECT_EQ(list.Count(), 3u);
}

// Popup values are 1-based: 1 is Plain and 4 is Glossy. Values 0 and 5 give a null name and
// keyword. getValueByKeyword is case sensitive and answers 0 when nothing matches.
TEST_F(FeatureTest, PopupItemsWalkTheirOptions)
{
    MixedMediaItem* item = List({MediaType(), InputSlot(), PageSize()}).MediaTypeItem();
    EXPECT_EQ(std::string(item->getFeatureDisplayName()), "Paper Type");
    EXPECT_EQ(item->itemCount(), 4);
    EXPECT_EQ(item->getDefaultValue(), 1u);
    std::vector<std::string> names;
    for (const char* name = item->getFirstItem(); name; name = item->getNextItem()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Plain", "Recycled", "Heavy Paper", "Glossy"}));
    struct Case
    {
        int n;
        const char* name;
        const char* keyword;
    };
    for (const Case& c : {Case{0, nullptr, nullptr}, Case{1, "Plain", "Plain"}, Case{3, "Heavy Paper", "Heavy"},
                          Case{4, "Glossy", "Glossy"}, Case{5, nullptr, nullptr}}) {
        const char* name = item->getNthItemName(c.n);
        const char* keyword = item->getNthKeyword(c.n);
        EXPECT_EQ(name ? std::string(name) : "<null>", c.name ? c.name : "<null>") << c.n;
        EXPECT_EQ(keyword ? std::string(keyword) : "<null>", c.keyword ? c.keyword : "<null>") << c.n;
    }
    EXPECT_EQ(item->getValueByKeyword("Glossy"), 4u);
    EXPECT_EQ(item->getValueByKeyword("glossy"), 0u);
    item->setValue(3);
    EXPECT_EQ(item->getValue(), 3u);
    EXPECT_EQ(std::string(item->getValueKeyword()), "Heavy");
    EXPECT_EQ(panel_test::Adopt(item->getValueKeywordCFString()), "Heavy");
    // With no buffer, getValueItemName returns the item name itself.
    EXPECT_EQ(std::string(item->getValueItemName(nullptr, 0)), "Heavy Paper");
}

// Boolean values are 0 for False and 1 for True, named by the option texts. itemCount reports 0
// for this kind, yet the walk still yields both names.
TEST_F(FeatureTest, BooleanItemsShowFalseThenTrue)
{
    Control booleanSize{"PageSize", "Page Size Switch", "Setup", true, {{"False", "Small"}, {"True", "Large"}}, "True",
                        "JxPaperSource"};
    MixedMediaItem* item = List({booleanSize, InputSlot(), MediaType()}).PageSizeItem();
    EXPECT_EQ(item->getValue(), 1u);
    EXPECT_EQ(item->getDefaultValue(), 1u);
    EXPECT_EQ(item->itemCount(), 0);
    EXPECT_EQ(std::string(item->getFirstItem()), "Small");
    EXPECT_EQ(std::string(item->getNextItem()), "Large");
    EXPECT_EQ(item->getNextItem(), nullptr);
    EXPECT_EQ(std::string(item->getNthItemName(0)), "Small");
    EXPECT_EQ(std::string(item->getNthItemName(1)), "Large");
    EXPECT_EQ(item->getNthItemName(2), nullptr);
    // The keyword walk yields the feature keyword once, both copied into the buffer and returned.
    char keyword[32] = "x";
    EXPECT_EQ(std::string(item->getFirstKeyword(keyword, sizeof keyword, nullptr, 0)), "*PageSize");
    EXPECT_EQ(std::string(keyword), "*PageSize");
    EXPECT_EQ(item->getNextKeyword(keyword, sizeof keyword, nullptr, 0), nullptr);
    item->setValue(0);
    EXPECT_EQ(std::string(item->getValueItemName(nullptr, 0)), "Small");
    // Any value above 1 is stored as 1, here starting from 0.
    item->setValue(7);
    EXPECT_EQ(item->getValue(), 1u);
}

// A null buffer with size 0 returns the needed size, negated. A buffer that is too small gets
// nothing written but still returns the size. An exact-size buffer is filled with no terminator,
// so buffer[length] keeps its '#'.
TEST_F(FeatureTest, FeaturePostScriptFollowsTheSizeProtocol)
{
    MixedMediaItem* item = List({MediaType(), InputSlot(), PageSize()}).MediaTypeItem();
    const std::string block = "%%BeginFeature: *QvMediaType Plain\nuserdict /QvMediaType /Plain put\n%%EndFeature\n";
    const int length = int(block.size());
    EXPECT_EQ(item->getFeaturePostScript(nullptr, 0), -length);
    std::vector<unsigned char> buffer(200, '#');
    EXPECT_EQ(item->getFeaturePostScript(buffer.data(), 10), length);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(item->getFeaturePostScript(buffer.data(), length), length);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + length), block);
    EXPECT_EQ(buffer[size_t(length)], '#');
}

// A buffer of size n receives at most n-1 characters plus a NUL: size 4 gives "Pla" and size 1
// gives only the NUL. The returned keyword is always the whole keyword, and bytes past the size
// stay '#'.
TEST_F(FeatureTest, CopiesIntoCallersBuffersStayInsideThem)
{
    MixedMediaItem* item = List({MediaType(), InputSlot(), PageSize()}).MediaTypeItem();
    struct Case
    {
        size_t size;
        std::string keyword;
        std::string name;
    };
    for (const Case& c : {Case{1, "", ""}, Case{4, "Pla", "Pla"}, Case{6, "Plain", "Plain"}, Case{40, "Plain", "Plain"}}) {
        char keyword[48], name[48];
        std::memset(keyword, '#', sizeof keyword);
        std::memset(name, '#', sizeof name);
        EXPECT_EQ(std::string(item->getFirstKeyword(keyword, c.size, name, c.size)), "Plain");
        EXPECT_EQ(std::string(keyword), c.keyword) << c.size;
        EXPECT_EQ(std::string(name), c.name) << c.size;
        EXPECT_EQ(keyword[c.size], '#') << c.size;
    }
    char value[48];
    std::memset(value, '#', sizeof value);
    item->setValue(3);
    item->getValueItemName(value, 6);
    EXPECT_EQ(std::string(value), "Heavy");
    EXPECT_EQ(value[6], '#');
    char title[48];
    bool show = false;
    // The same limit applies to the summary: size 6 cuts "Paper Type" to "Paper", and size 3 cuts
    // "Heavy Paper" to "He".
    EXPECT_TRUE(item->getFeatureSummaryInfo(title, 6, value, 3, show));
    EXPECT_EQ(std::string(title), "Paper");
    EXPECT_EQ(std::string(value), "He");
    EXPECT_TRUE(show);
    // A zero size touches nothing.
    value[0] = '#';
    item->getValueItemName(value, 0);
    EXPECT_EQ(value[0], '#');
}

// Summary lines follow the feature order of the PPD file, not the fixed order of the three. The
// guard stops a walk that never returns false after 10 lines.
TEST_F(FeatureTest, DataSummarizesTheFeaturesInPPDOrder)
{
    std::string path = mDir.file("Data.ppd");
    ASSERT_TRUE(testsupport::WriteFile(path, MakePPD({InputSlot(), MediaType(), PageSize()})));
    auto model = panel_test::ParsePPD(path);
    ASSERT_NE(model, nullptr);
    panel_test::Session session(path);
    MixedMediaData data(*model, session.get());
    ASSERT_TRUE(data.IsValid());
    // Value 4 is Glossy. Disabling Paper Source keeps its line but marks it hidden.
    data.FeatureList()->MediaTypeItem()->setValue(4);
    data.FeatureList()->PaperSourceItem()->setFeatureDisabled();
    auto lines = [&] {
        std::vector<std::string> shown;
        CFMutableStringRef title = CFStringCreateMutable(kCFAllocatorDefault, 0);
        CFMutableStringRef value = CFStringCreateMutable(kCFAllocatorDefault, 0);
        bool show = true;
        for (int guard = 0; guard < 10 && data.GetSummaryLine(title, value, show); ++guard)
            shown.push_back(panel_test::Text(title) + "|" + panel_test::Text(value) + (show ? "" : " (hidden)"));
        CFRelease(title);
        CFRelease(value);
        return shown;
    };
    const std::vector<std::string> expected{"Paper Source|Auto Select (hidden)", "Paper Type|Glossy", "Page Size|US Letter"};
    EXPECT_EQ(lines(), expected);
    // The next walk starts over.
    EXPECT_EQ(lines(), expected);

    // The description goes into the job ticket as one entry at site 81.
    EXPECT_EQ(data.OutPostscriptData(session.jobTicket()), noErr);
    panel_test::Entries entries = panel_test::EntriesOf(session.jobTicket());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, 81);
    EXPECT_EQ(entries[0].second, data.EntryController()->GetCompleteOutput());
    // A ticket built from null references is refused with -50.
    QalJobTicket unusable(nullptr, nullptr);
    EXPECT_EQ(data.OutPostscriptData(unusable), -50);

    // Without the three features there is no description.
    std::string bare = mDir.file("Bare.ppd");
    ASSERT_TRUE(testsupport::WriteFile(bare, MakePPD({InputSlot(), PageSize()})));
    auto bareModel = panel_test::ParsePPD(bare);
    MixedMediaData invalid(*bareModel, session.get());
    EXPECT_FALSE(invalid.IsValid());
    // An invalid data object creates no entry controller.
    EXPECT_EQ(invalid.EntryController(), nullptr);
}

}  // namespace
