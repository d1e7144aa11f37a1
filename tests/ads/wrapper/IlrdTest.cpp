/*
 * Checks the text that Ilrd::ConvertToJson gives for ad records that are empty, built from a
 * served ad, or built from a load error. The expected results are whole JSON strings compared
 * character by character, so a change in member order, number format or null handling makes a case
 * fail. The later tests give the same functions missing info and text that is not UTF-8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/wrapper/Ilrd.h"

namespace {

// Revenue is for one impression and eCPM is a thousand times that, so 0.0125 here appears as an
// eCPM of 12.5 in the loaded case.
engine::MediationAdInfo Served() {
    engine::MediationAdInfo info;
    info.networkName = "Brightwave";
    info.adUnitIdentifier = "unit-1";
    info.placement = "main";
    info.networkPlacement = "bw-7";
    info.creativeIdentifier = "cr-3";
    info.revenue = 0.0125;
    return info;
}

TEST(IlrdTest, JsonKeepsMemberOrderNullsAndOmissions) {
    const engine::MediationAdInfo info = Served();
    engine::MediationErrorInfo error;
    error.message = "No Fill";
    error.adLoadFailureInfo = "waterfall empty";
    // The last argument chooses which money member is filled: false gives revenue 0.0125 and a
    // null eCPM, true gives eCPM 12.5 and a null revenue.
    Ilrd full = Ilrd::CreateIlrd(&info, "Rewarded Video", 4, false);
    // These four members are left out of the JSON while unset, unlike, say, placement, which is
    // then written as null.
    full.displayDurationMs = 31000;
    full.grantedOnDismiss = true;
    full.recentRewardedEcpms = std::vector<double>{10.0, 12.5};
    full.suppressedCalls = 2;
    struct Case {
        const char* name;
        Ilrd record;
        std::string json;
    };
    const std::vector<Case> cases = {
        {"empty", Ilrd{},
         R"({"revenue":null,"eCPM":null,"adUnitName":null,"floorMultiplier":null,)"
         R"("previousECPM":null,"floorECPM":null,"consecutiveFailCycles":null,)"
         R"("maxConsecutiveFailCycles":null,"networkName":null,"adUnitId":null,"placement":null,)"
         R"("networkPlacement":null,"creativeId":null,"adFormat":null,"cycleId":0,)"
         R"("isReadyToShow":false,"errorMessage":null,"adLoadFailInfo":null})"},
        {"loaded: eCPM, no revenue", Ilrd::CreateIlrd(&info, "Fullscreen", 0, true),
         R"({"revenue":null,"eCPM":12.5,"adUnitName":null,"floorMultiplier":null,)"
         R"("previousECPM":null,"floorECPM":null,"consecutiveFailCycles":null,)"
         R"("maxConsecutiveFailCycles":null,"networkName":"Brightwave","adUnitId":"unit-1",)"
         R"("placement":"main","networkPlacement":"bw-7","creativeId":"cr-3",)"
         R"("adFormat":"Fullscreen","cycleId":0,"isReadyToShow":false,"errorMessage":null,)"
         R"("adLoadFailInfo":null})"},
        {"closed with the optional members", full,
         R"({"revenue":0.0125,"eCPM":null,"adUnitName":null,"floorMultiplier":null,)"
         R"("previousECPM":null,"floorECPM":null,"consecutiveFailCycles":null,)"
         R"("maxConsecutiveFailCycles":null,"displayDurationMs":31000,"grantedOnDismiss":true,)"
         R"("recentRewardedEcpms":[10.0,12.5],"suppressedCalls":2,"networkName":"Brightwave",)"
         R"("adUnitId":"unit-1","placement":"main","networkPlacement":"bw-7","creativeId":"cr-3",)"
         R"("adFormat":"Rewarded Video","cycleId":4,"isReadyToShow":false,"errorMessage":null,)"
         R"("adLoadFailInfo":null})"},
        {"load failure", Ilrd::CreateError(&error, "unit-2", "Banner", 3),
         R"({"revenue":null,"eCPM":null,"adUnitName":null,"floorMultiplier":null,)"
         R"("previousECPM":null,"floorECPM":null,"consecutiveFailCycles":null,)"
         R"("maxConsecutiveFailCycles":null,"networkName":null,"adUnitId":"unit-2",)"
         R"("placement":null,"networkPlacement":null,"creativeId":null,"adFormat":"Banner",)"
         R"("cycleId":3,"isReadyToShow":false,"errorMessage":"No Fill",)"
         R"("adLoadFailInfo":"waterfall empty"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ilrd::ConvertToJson(c.record), c.json);
    }
}

// A null info pointer drops the other arguments too: cycle 5 and the ad format are not kept, so
// the JSON has cycleId 0 and a null adFormat.
TEST(IlrdTest, MissingAdOrErrorInfoGivesAnEmptyRecord) {
    EXPECT_EQ(Ilrd::ConvertToJson(Ilrd::CreateIlrd(nullptr, "Fullscreen", 5, true)),
              Ilrd::ConvertToJson(Ilrd{}));
    EXPECT_EQ(Ilrd::ConvertToJson(Ilrd::CreateError(nullptr, "unit", "Fullscreen", 5)),
              Ilrd::ConvertToJson(Ilrd{}));
}

TEST(IlrdTest, TextThatIsNotUtf8IsReplacedNotThrown) {
    Ilrd record;
    // The byte 0xff cannot occur in UTF-8, and nlohmann's dump throws on it under its default
    // error handler, so the conversion must deal with such text itself.
    record.networkName = std::string("bad\xff", 4);
    const std::string json = Ilrd::ConvertToJson(record);
    ASSERT_FALSE(json.empty());
    // accept also rejects invalid UTF-8, so passing it shows that the bad byte did not reach the
    // output.
    EXPECT_TRUE(nlohmann::json::accept(json));
}

}  // namespace
