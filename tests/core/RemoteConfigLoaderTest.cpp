/*
 * Checks how RemoteConfigLoader turns stored texts into the engine's time scale and into typed
 * settings. The speed test stores a text, adds the loader to an object and steps once, which is
 * when the scale changes. The document test calls the static getters with no loader in the scene
 * and expects a filled record or none.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "StartupFixture.h"
#include "core/RemoteConfigLoader.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

namespace {

using startup_test::StartupTest;

class RemoteConfigLoaderTest : public StartupTest {};

TEST_F(RemoteConfigLoaderTest, GameSpeedIsClampedWhenTheSceneStarts) {
    struct Case {
        std::optional<std::string> remote;
        float expected;
    };
    // Speeds are held between 0.1 and 2, both ends included: "5" gives 2 and "-3" gives 0.1. An
    // absent or unreadable text gives 1.
    const Case cases[] = {{"5", 2.0f},  {"0.01", 0.1f}, {std::nullopt, 1.0f}, {"1.5", 1.5f},
                          {"-3", 0.1f}, {"abc", 1.0f},  {"2", 2.0f},          {"0.1", 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote.value_or("(absent)"));
        // The scale left by the case before, such as 2 after "5", would fail the check made ahead
        // of the step.
        Restart();
        // Without this the absent case would still find "0.01" from the case before it.
        RemoteConfig::GetInstance().Clear();
        if (c.remote) SetRemote("GameSpeed", *c.remote);
        engine::GameObject::Create("Loader")->AddComponent<RemoteConfigLoader>();
        EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);  // not before it starts
        engine->Step(1 / 60.f);
        EXPECT_FLOAT_EQ(engine::Time::timeScale, c.expected);
    }
}

TEST_F(RemoteConfigLoaderTest, DocumentsAreServedOrNone) {
    EXPECT_FALSE(RemoteConfigLoader::GetCustomerConfig());
    EXPECT_FALSE(RemoteConfigLoader::GetBurgerFirstTablesPricing());
    EXPECT_FALSE(RemoteConfigLoader::GetRivalPlatformsRemoteConfig());

    SetRemote("CustomerConfig", R"({"value": {"waitBeforeEatMinSeconds": 1.5, "unknown": 3}})");
    SetRemote("BurgerFirstTablesPricing",
              R"({"value": {"firstTablePrice": 10, "secondTablePrice": 25}})");
    SetRemote("RivalPlatformSettings",
              R"({"value": [{"name": "Taco", "progressDatas": [{"incomePercentageMax": 7}]}]})");

    auto customers = RemoteConfigLoader::GetCustomerConfig();
    ASSERT_TRUE(customers);
    EXPECT_FLOAT_EQ(customers->waitBeforeEatMinSeconds, 1.5f);
    // The document leaves this field out, so it reads as 0; the unknown field beside it does no
    // harm.
    EXPECT_FLOAT_EQ(customers->waitBeforeEatMaxSeconds, 0.0f);
    auto tables = RemoteConfigLoader::GetBurgerFirstTablesPricing();
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->firstTablePrice, 10);
    EXPECT_EQ(tables->secondTablePrice, 25);
    auto rivals = RemoteConfigLoader::GetRivalPlatformsRemoteConfig();
    ASSERT_TRUE(rivals);
    ASSERT_EQ(rivals->size(), 1u);
    EXPECT_EQ((*rivals)[0].name, "Taco");
    // Not in the document either: 5 is the default for a missing waiter limit.
    EXPECT_EQ((*rivals)[0].maxWaiterNumber, 5);
    ASSERT_EQ((*rivals)[0].progressDatas.size(), 1u);
    EXPECT_EQ((*rivals)[0].progressDatas[0].incomePercentageMax, 7);

    // A bad text replaces the good one, and the getter must then give none and not the record it
    // read earlier.
    SetRemote("CustomerConfig", "not json");
    EXPECT_FALSE(RemoteConfigLoader::GetCustomerConfig());
}

}  // namespace
