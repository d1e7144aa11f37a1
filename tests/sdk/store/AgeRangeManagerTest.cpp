/*
 * Drives the age range handling through static calls and through messages delivered as if by the
 * native side, then reads back the events, the reported parameters and the cooldown file. The
 * fixture sets the clock and collects the texts of the error and received events. A cooldown is a
 * start time in a file plus a number of days from remote config, so a test sets both before
 * asking. Native results need a loaded scene with a live core, while the converters work on text
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "sdk/FakeAndroidBridge.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/Utils.h"
#include "sdk/store/AgeRangeManager.h"

namespace sdktest {
namespace {

using nlohmann::json;
constexpr std::int64_t kDay = AgeRangeManager::kDayMs;

class AgeRangeManagerTest : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        // A set clock lets a test write start times to the millisecond and compare the file with
        // an exact value.
        engine::Clock::Set(engine::DateTime::UnixEpoch().AddMilliseconds(1.8e12));
        TarvelonCore::OnAgeRangeError.Subscribe([this](const std::string& e) { errors.push_back(e); });
        TarvelonCore::OnAgeRangeReceived.Subscribe(
            [this](const std::string& r) { received.push_back(r); });
    }
    void Days(const std::string& days) {
        RemoteConfig::GetInstance().SetValue("age_range_unavailable_cooldown_days", days);
    }
    std::optional<std::string> File() const {
        return ReadRaw(AgeRangeManager::UNAVAILABLE_COOLDOWN_FILE);
    }
    // Reads the newest report of the type, so earlier rows of a table do not disturb later ones. A
    // missing report or key is recorded as a failure and gives -1, since ASSERT macros cannot be
    // used in a function that returns a value.
    static int IntParam(const std::string& type, const std::string& key) {
        const auto reports = ReportsOf(type);
        if (reports.empty()) {
            ADD_FAILURE() << "no " << type;
            return -1;
        }
        for (const auto& [k, v] : reports.back().parameters->intVals)
            if (k == key) return v;
        ADD_FAILURE() << key;
        return -1;
    }
    std::vector<std::string> errors;
    std::vector<std::string> received;
};

TEST_F(AgeRangeManagerTest, Cooldown) {
    const std::int64_t now = Utils::Timestamp();
    struct Case {
        const char* name;
        const char* days;
        std::optional<std::string> file;
        bool active;
        int remainingDays;
    };
    // With one day allowed, a start at now - kDay + 1 leaves 1 ms, which rounds up to one
    // remaining day, while a start at now - kDay is already over. The huge start lies so near
    // INT64_MAX that adding the length to it would not fit in 64 bits.
    const std::vector<Case> cases = {
        {"zeroDaysClears", "0", std::to_string(now - 1), false, 0},
        {"futureStartResets", "30", std::to_string(now + 5 * kDay), true, 30},
        {"oneMsLeft", "1", std::to_string(now - kDay + 1), true, 1},
        {"unparsable", "30", std::string("soon"), false, 0},
        {"over", "1", std::to_string(now - kDay), false, 0},
        {"damagedHuge", "2147483647", std::to_string(INT64_MAX - 1), true, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Days(c.days);
        if (c.file) WriteRaw(AgeRangeManager::UNAVAILABLE_COOLDOWN_FILE, *c.file);
        AgeRangeManager::SendAgeRangeSkippedEvent();
        // These two rows still have a start in the future when the event is sent, so their
        // remaining days are not compared here. The steps after the loop check the count once the
        // start has been reset.
        if (std::string(c.name) != "futureStartResets" && std::string(c.name) != "damagedHuge") {
            EXPECT_EQ(IntParam("age_range_skipped", "remaining_days"), c.remainingDays);
        }
        EXPECT_EQ(AgeRangeManager::IsUnavailableCooldownActive(), c.active);
        if (!c.active) {
            EXPECT_FALSE(File());
        }
    }
    Days("30");
    WriteRaw(AgeRangeManager::UNAVAILABLE_COOLDOWN_FILE, std::to_string(now + kDay));
    // Asking is what rewrites the file, so this comes before the event: counted from now, the full
    // 30 days remain.
    EXPECT_TRUE(AgeRangeManager::IsUnavailableCooldownActive());
    EXPECT_EQ(File(), std::to_string(now)) << "a future start is reset to now";
    AgeRangeManager::SendAgeRangeSkippedEvent();
    EXPECT_EQ(IntParam("age_range_skipped", "remaining_days"), 30);
    EXPECT_EQ(IntParam("age_range_skipped", "cooldown_days"), 30);
}

TEST_F(AgeRangeManagerTest, NativeResults) {
    LoadFirstScene();
    ASSERT_TRUE(StepUntil([] { return TarvelonCore::Instance() != nullptr; }));
    Days("30");
    EXPECT_TRUE(FakeAndroidBridge::Deliver("OnAndroidAgeRangeResult", ""));
    EXPECT_TRUE(FakeAndroidBridge::Deliver("OnAndroidAgeRangeResult", R"({"error":"boom"})"));
    EXPECT_TRUE(FakeAndroidBridge::Deliver("OnAndroidAgeRangeResult", "[1]"));
    EXPECT_TRUE(FakeAndroidBridge::Deliver("OnAndroidAgeRangeResult", R"({"ageLower":3})"));
    // Four deliveries give two errors: the array and the object without userStatus add neither an
    // error nor a received text.
    EXPECT_EQ(errors, (std::vector<std::string>{"Empty age range result", "boom"}));
    EXPECT_TRUE(received.empty()) << "no userStatus: ignored";
    const std::string android = R"({"userStatus":"VERIFIED","ageUpper":17})";
    EXPECT_TRUE(FakeAndroidBridge::Deliver("OnAndroidAgeRangeResult", android));
    EXPECT_EQ(received, (std::vector<std::string>{android}));
    EXPECT_EQ(IntParam("age_range_data", "age_lower"), 0);
    EXPECT_EQ(IntParam("age_range_data", "age_upper"), 17);

    errors.clear();
    EXPECT_TRUE(FakeAndroidBridge::Deliver("OniOSAgeRangeResult",
                                           R"({"error":"no","errorType":"notAvailable"})"));
    EXPECT_TRUE(File()) << "notAvailable starts the cooldown";
    EXPECT_TRUE(FakeAndroidBridge::Deliver("OniOSAgeRangeResult", "not json"));
    EXPECT_TRUE(FakeAndroidBridge::Deliver("OniOSAgeRangeResult", R"({"range":{}})"));
    // Unlike the Android object without userStatus, an iOS object without a response raises an
    // error, the same one as text that does not parse.
    EXPECT_EQ(errors, (std::vector<std::string>{"no", "Invalid age range data",
                                                "Invalid age range data"}));
    EXPECT_TRUE(FakeAndroidBridge::Deliver("OniOSAgeRangeResult",
                                           R"({"response":"sharing","range":{"lowerBound":13}})"));
    EXPECT_EQ(IntParam("age_range_data", "lower_bound"), 13);
    EXPECT_EQ(IntParam("age_range_data", "upper_bound"), 0);

    TarvelonCore& core = *TarvelonCore::Instance();
    EXPECT_TRUE(FakeAndroidBridge::Deliver("OnAgeRangeReceivedForInit", "r"));
    EXPECT_EQ(core._lastAgeRangeResult, "r");
    EXPECT_TRUE(core._ageRangeRequestDone);
    EXPECT_TRUE(FakeAndroidBridge::Deliver("OnAgeRangeErrorForInit", "bad"));
    // An error drops the result kept from the earlier success.
    EXPECT_FALSE(core._lastAgeRangeResult);
    EXPECT_EQ(ReportsOf("age_range_error").size(), 1u);
    EXPECT_TRUE(FakeAndroidBridge::Deliver("OnAgeRangeResult", ""));
}

TEST_F(AgeRangeManagerTest, Converters) {
    EXPECT_TRUE(AgeRangeManager::AndroidAgeRangeToBackendFormat("").is_null());
    EXPECT_TRUE(AgeRangeManager::AndroidAgeRangeToBackendFormat(R"({"error":"x"})").is_null());
    // Keys that are absent stay absent, ageUpper here, whereas the reported event fills in 0.
    EXPECT_EQ(AgeRangeManager::AndroidAgeRangeToBackendFormat(
                  R"({"userStatus":"S","ageLower":1,"installId":"i","mostRecentApprovalDate":9})"),
              json::parse(R"({"user_status":"S","age_lower":1,"install_id":"i",
                              "most_recent_approval_date":9})"));
    EXPECT_TRUE(AgeRangeManager::IosAgeRangeToBackendFormat("").is_null());
    // Renaming reaches into the nested range object too; the strings inside the controls list stay
    // as they are.
    EXPECT_EQ(AgeRangeManager::IosAgeRangeToBackendFormat(
                  R"({"response":"r","range":{"lowerBound":1,"activeParentalControls":["a"],
                      "parentalControlsRawValue":2}})"),
              json::parse(R"({"response":"r","range":{"lower_bound":1,
                              "active_parental_controls":["a"],"parental_controls_raw_value":2}})"));
}

}  // namespace
}  // namespace sdktest
