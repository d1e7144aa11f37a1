/*
 * Checks that one number too large for 32 bits rejects the whole ad document: 1e10 exceeds
 * 2147483647, so remoteData stays empty, the cost query returns its default 7 and the log names
 * 'min'.
 */
#include <gtest/gtest.h>

#include "ads/AdRemoteConfig.h"
#include "core/CoreFixture.h"
#include "platform/Log.h"
#include "sdk/RemoteConfig.h"

namespace {

using AdRemoteConfigNumbersTest = core_test::CoreTest;

TEST_F(AdRemoteConfigNumbersTest, ACostBoundBeyond32BitsLeavesTheDocumentUnread) {
    RemoteConfig::GetInstance().SetValue("AdConfig",
                                         R"({"value": {"rewardedAdCosts": [{"min": 1e10}]}})");
    engine::LogCapture log;
    AdRemoteConfig* config = AdRemoteConfig::I();
    EXPECT_FALSE(config->remoteData);
    EXPECT_EQ(config->GetRewardedAdCost(100, 7), 7);
    EXPECT_TRUE(log.Contains("'min'"));
}

}  // namespace
