// Numbers from the backend and from the SDK's own files that do not fit their
// fields: each reader logs and keeps its default, and nothing overflows.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Preferences.h"
#include "sdk/OpenResponse.h"
#include "sdk/TarvelonLog.h"
#include "sdk/TarvelonEventsFixture.h"
#include "sdk/events/MetaDataUtils.h"
#include "sdk/events/MonitoringUtils.h"
#include "sdk/requests/RequestRecords.h"

namespace sdktest {
namespace {

namespace K = MetaDataKeys;

// The SDK's lines reach the engine log only at the debug level.
struct DebugLogs {
    // The log level is static state shared by the whole test run, so it is held by scope: the
    // destructor resets it even when a failed ASSERT leaves the test early.
    DebugLogs() { TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug); }
    ~DebugLogs() { TarvelonLog::ResetForTests(); }
};

TEST(OpenResponseNumberTest, ANumberThatDoesNotFitRejectsTheAnswerAndNamesItsKey) {
    struct Case {
        const char* text;
        const char* key;
    };
    // Each value breaks a different bound: 1e19 is above the signed 64-bit maximum of about
    // 9.22e18, 3e9 is above the 32-bit maximum 2147483647, and 2.5 has a fraction that an integer
    // field would lose.
    const std::vector<Case> cases = {
        {R"({"server_time": 1e19})", "server_time"},
        {R"({"internal_config": {"idfa_consent_type": 3e9}})", "idfa_consent_type"},
        {R"({"internal_config": {"idfa_consent_type": 2.5}})", "idfa_consent_type"},
    };
    DebugLogs debug;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh capture for each case, so the count of 1 covers just this one Parse.
        engine::LogCapture log;
        EXPECT_FALSE(OpenResponse::Parse(c.text, "TEST"));
        EXPECT_EQ(log.Count(c.key), 1);
    }
    // Integral numbers written as floats still read.
    const auto fits = OpenResponse::Parse(R"({"server_time": 1.7e12})", "TEST");
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->server_time, 1'700'000'000'000);
}

TEST(HealthCheckResponseNumberTest, ARetryPeriodBeyond32BitsIsRefusedByName) {
    // The conversion has to throw a type_error whose text holds the key. An exception of another
    // type is not caught here and fails the test as well.
    try {
        (void)nlohmann::json::parse(R"({"retry_period": 1e10})").get<HealthCheckResponse>();
        ADD_FAILURE() << "accepted";
    } catch (const nlohmann::json::type_error& error) {
        EXPECT_NE(std::string(error.what()).find("retry_period"), std::string::npos);
    }
}

class StoredCounterTest : public PrefsFixture {};

TEST_F(StoredCounterTest, AStoredLevelBeyond32BitsReadsAsNoLevel) {
    engine::Preferences::SetString(MonitoringUtils::KeyCurrentLevel, R"({"level": 1e10})");
    // The reset comes after the damaged text is stored, so the instance fetched below has to read
    // it from the preferences and cannot answer from earlier state.
    MonitoringUtils::ResetForTests();
    DebugLogs debug;
    engine::LogCapture log;
    EXPECT_EQ(MonitoringUtils::GetInstance().GetCurrentLevel().level, 0);
    EXPECT_EQ(log.Count("Stored level unreadable"), 1);
}

TEST_F(StoredCounterTest, AnOfferListWithADamagedTypeReadsEmpty) {
    engine::Preferences::SetString(K::LastXOffers, R"({"items": [{"pop_up_type": 1e10}]})");
    MetaDataUtils::ResetForTests();
    DebugLogs debug;
    engine::LogCapture log;
    // One unreadable field costs the whole list: the item is not kept with a default type.
    EXPECT_TRUE(MetaDataUtils::GetInstance().GetOfferList().empty());
    EXPECT_EQ(log.Count("pop_up_type"), 1);
}

TEST_F(StoredCounterTest, TheSessionCountStopsAtItsLimit) {
    // One more session on top of 2147483647 would overflow; the count has to stay there and not
    // turn negative.
    const std::int32_t top = std::numeric_limits<std::int32_t>::max();
    engine::Preferences::SetInt(K::TotalSessionCount, top);
    EXPECT_EQ(MetaDataUtils::CreateForNewRun().GetTotalSessionCount(), top);
}

}  // namespace
}  // namespace sdktest
