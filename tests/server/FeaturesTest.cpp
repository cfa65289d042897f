// Server features: the first entry of a name decides and only the value "1" offers it; nothing is
// fetched by the question alone; a failed fetch is asked again.
#include "ServerTestSupport.h"

#include "ServerFeatures.h"
#include "Sonatina.h"

using namespace servertest;

namespace {

class Features : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        mConnection = std::make_unique<Sonatina>("korvo.test", 0);
        ASSERT_TRUE(mConnection->ConnectToServer(false, false));
        mFeatures = mConnection->GetFeaturesObject();
        ASSERT_NE(nullptr, mFeatures);
    }
    void TearDown() override
    {
        mConnection.reset();
        ServerTest::TearDown();
    }

    std::unique_ptr<Sonatina> mConnection;
    ServerFeatures* mFeatures = nullptr;
};

TEST_F(Features, TheFirstEntryOfANameDecidesAndOnlyOneOffersIt)
{
    EXPECT_FALSE(mFeatures->SupportsTinctor()); // nothing fetched yet
    EXPECT_TRUE(Calls("FEAT_getFeatureList").empty());
    ASSERT_EQ(5, mFeatures->GetFeatureCount());
    struct
    {
        const char* name;
        bool offered;
    } cases[] = {
        {"Tinctor", true}, // "1", later "0" does not count
        {"Spot", false},   // "1 " first, later "1" does not count
        {"Proof", false},  // "01"
        {"Tinct", false},  // names compare whole
        {"tinctor", false}, {"", false}, {"Absent", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.offered, mFeatures->SupportsNamedFeature(c.name)) << c.name;
    EXPECT_TRUE(mFeatures->SupportsTinctor());
    EXPECT_EQ(1u, Calls("FEAT_getFeatureList").size()); // fetched once

    char* name = nullptr;
    char* value = nullptr;
    mFeatures->GetFeatureNameAndValue(1, name, value);
    EXPECT_STREQ("Spot", name);
    EXPECT_STREQ("1 ", value);
    for (int outside : {-1, 5}) {
        mFeatures->GetFeatureNameAndValue(outside, name, value);
        EXPECT_EQ(nullptr, name);
        EXPECT_EQ(nullptr, value);
    }
}

TEST_F(Features, AFailedFetchIsAskedAgainAndAnEmptyListOffersNothing)
{
    FailWith("FEAT_getFeatureList", kLyricaErrNoValue, "", 1);
    EXPECT_FALSE(mFeatures->GetFeaturesList());
    EXPECT_EQ(kLyricaErrNoValue, mFeatures->GetLastError());
    EXPECT_FALSE(mFeatures->SupportsTinctor());
    EXPECT_EQ(5, mFeatures->GetFeatureCount()); // asked again
    EXPECT_EQ(2u, Calls("FEAT_getFeatureList").size());

    Sonatina quiet("quiet.test", 0);
    ASSERT_TRUE(quiet.ConnectToServer(false, false));
    ServerFeatures* none = quiet.GetFeaturesObject();
    EXPECT_EQ(0, none->GetFeatureCount());
    EXPECT_FALSE(none->SupportsTinctor());
}

} // namespace
