/*
 * Checks which name and country a rival shows when the remote list is missing, names another rival
 * or holds an entry for it. Each case clears the remote store, sets its list and builds the
 * settings afresh.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CoreFixture.h"
#include "growth/RivalPlatformSettings.h"
#include "sdk/RemoteConfig.h"

namespace {

using RivalPlatformSettingsTest = core_test::CoreTest;

TEST_F(RivalPlatformSettingsTest, NameAndCountryComeFromTheMatchingRemoteEntryElseTheAsset) {
    struct Case {
        const char* name;
        const char* remote;  // the list's JSON, or null for none
        const char* displayName;
        const char* shownName;
        const char* country;
    } cases[] = {
        {"no list: the display name", nullptr, "Taco Town", "Taco Town", "Mexico"},
        {"no list, blank display name: the key", nullptr, "  ", "tacos", "Mexico"},
        {"another rival's entry only", R"([{"name": "grill", "country": "Chile"}])", "Taco Town",
         "Taco Town", "Mexico"},
        {"its entry wins whole", R"([{"name": "tacos", "displayName": "Casa", "country": "Peru"}])",
         "Taco Town", "Casa", "Peru"},
        {"its entry with a blank display name: the key",
         R"([{"name": "tacos", "displayName": " ", "country": ""}])", "Taco Town", "tacos", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the list of an earlier case would still answer for a case that sets none.
        RemoteConfig::GetInstance().Clear();
        if (c.remote)
            RemoteConfig::GetInstance().SetValue("RivalPlatformSettings",
                                                 std::string(R"({"value": )") + c.remote + "}");
        RivalPlatformSettings settings;
        settings.name = "tacos";
        settings.displayName = c.displayName;
        settings.country = "Mexico";
        EXPECT_EQ(settings.Name(), c.shownName);
        EXPECT_EQ(settings.Country(), c.country);
    }
}

}  // namespace
