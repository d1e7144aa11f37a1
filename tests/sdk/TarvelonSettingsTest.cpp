/*
 * Exercises how the SDK settings are read from a JSON file, overridden in code and turned into
 * request URLs. The settings and the dev switch are static state shared by the whole process, so
 * the fixture resets the first before each test and turns the second off afterwards. Tests that
 * need a file write it, hand its path to SetSettingsPath and only then call Get(). Untouched
 * fields are compared with a default-constructed TarvelonSettings rather than with literals.
 */
#include "sdk/TarvelonSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/TarvelonConstants.h"

namespace sdktest {
namespace {

class TarvelonSettingsTest : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        // A backend root set in code outlives a change of settings path, so without this reset it
        // would leak from one test into the next.
        TarvelonSettings::Reset();
    }
    void TearDown() override {
        // Done here rather than in a test body so that a test which leaves the switch on cannot
        // send later URLs to the dev root.
        TarvelonConstants::SetIsDevUrlEnabled(false);
        SdkFixture::TearDown();
    }

    // Returns the path so that the call can be nested in SetSettingsPath. The path is built from
    // dir, so it holds only while WriteRaw writes into that same directory.
    std::string WriteSettings(const std::string& text) {
        const std::string path = dir + "/sdk_settings.json";
        WriteRaw("sdk_settings.json", text);
        return path;
    }
};

TEST_F(TarvelonSettingsTest, FileOverridesOnlyWhatItNames) {
    TarvelonSettings::SetSettingsPath(WriteSettings(R"({
        "TarvelonThirdPartyIds": {"gameID": "id-from-file", "gameSecret": "secret-from-file"},
        "apiRoot": "http://127.0.0.1:9/"
    })"));
    const TarvelonSettings& s = TarvelonSettings::Get();
    EXPECT_EQ(s.ids.gameID, "id-from-file");
    EXPECT_EQ(s.ids.gameSecret, "secret-from-file");
    EXPECT_EQ(s.apiRoot, "http://127.0.0.1:9") << "no trailing slash";
    // The file does not name this field, so it must keep its default.
    EXPECT_EQ(s.privacyPolicyUrl, TarvelonSettings().privacyPolicyUrl);
    EXPECT_EQ(TarvelonConstants::ApiUrl(TarvelonConstants::OPEN), "http://127.0.0.1:9/v3/open");
}

TEST_F(TarvelonSettingsTest, BadFilesKeepTheDefaultsAndLogNoValue) {
    struct Case {
        const char* name;
        const char* text;
    };
    // In the "wrong type" row gameID is a valid string and only gameSecret is a number, yet gameID
    // must stay empty too: one bad field rejects the whole group instead of half applying it.
    for (const Case& c :
         {Case{"not json", "{oops"},
          Case{"wrong type", R"({"TarvelonThirdPartyIds":{"gameID":"leak-me","gameSecret":7}})"},
          Case{"not an object", R"(["x"])"}}) {
        SCOPED_TRACE(c.name);
        TarvelonSettings::Reset();
        TarvelonSettings::SetSettingsPath(WriteSettings(c.text));
        // The capture starts after SetSettingsPath and still has to see the message, so the file
        // is read by Get() and not when the path is set.
        engine::LogCapture log;
        const TarvelonSettings& s = TarvelonSettings::Get();
        EXPECT_EQ(s.ids.gameID, "");
        EXPECT_EQ(s.apiRoot, TarvelonSettings().apiRoot);
        EXPECT_TRUE(log.Contains("SDK settings"));
        EXPECT_FALSE(log.Contains("leak-me"));
    }
}

TEST_F(TarvelonSettingsTest, BackendRootMustBeAWebUrlAndSurvivesReloads) {
    // The first URL has a scheme other than http or https, the second has no scheme. Both calls
    // return false and leave the default root in place.
    EXPECT_FALSE(TarvelonSettings::SetBackendRoot("ftp://127.0.0.1/x"));
    EXPECT_FALSE(TarvelonSettings::SetBackendRoot("127.0.0.1:8080"));
    EXPECT_EQ(TarvelonSettings::Get().apiRoot, TarvelonSettings().apiRoot);

    ASSERT_TRUE(TarvelonSettings::SetBackendRoot("http://127.0.0.1:8080/"));
    EXPECT_EQ(TarvelonSettings::Get().apiRoot, "http://127.0.0.1:8080");
    // The file names another root, but the one set in code takes precedence over it.
    TarvelonSettings::SetSettingsPath(WriteSettings(R"({"apiRoot":"https://elsewhere.example"})"));
    EXPECT_EQ(TarvelonConstants::ApiUrl("/v3/open"), "http://127.0.0.1:8080/v3/open");
}

TEST_F(TarvelonSettingsTest, ShippedSettingsFileParses) {
    const std::filesystem::path root = RESTAURANT_SOURCE_DIR;
    TarvelonSettings::SetSettingsPath((root / "assets" / "sdk_settings.json").string());
    engine::LogCapture log;
    const TarvelonSettings& s = TarvelonSettings::Get();
    EXPECT_FALSE(log.Contains("ignored"));
    EXPECT_EQ(s.ids.gameID.size(), 64u);
    EXPECT_EQ(s.ids.gameSecret.size(), 64u);
    // The shipped build names no backend: --backend or this file's "apiRoot" does.
    EXPECT_EQ(s.apiRoot, "");
    EXPECT_EQ(s.devApiRoot.rfind("https://", 0), 0u);
}

TEST_F(TarvelonSettingsTest, DirectStoreUrlsFollowTheDevSwitch) {
    TarvelonSettings settings;
    settings.apiRoot = "https://prod.example";
    settings.devApiRoot = "https://dev.example";
    TarvelonSettings::Set(settings);
    struct Case {
        bool dev;
        const char* url;
    };
    // The switch goes off, on and off again to show that the URL is worked out on each call and
    // not kept from the first one.
    for (const Case& c : {Case{false, "https://prod.example/v3/direct_store/start_checkout"},
                          Case{true, "https://dev.example/v3/direct_store/start_checkout"},
                          Case{false, "https://prod.example/v3/direct_store/start_checkout"}}) {
        TarvelonConstants::SetIsDevUrlEnabled(c.dev);
        EXPECT_EQ(TarvelonConstants::DS_START_CHECKOUT(), c.url);
    }
    // The last row left the switch off, so these two URLs use the production root.
    EXPECT_EQ(TarvelonConstants::DS_LIST_PRODUCTS(),
              "https://prod.example/v3/direct_store/list_products");
    EXPECT_EQ(TarvelonConstants::DS_MARK_PAYMENT_PROCESSED(),
              "https://prod.example/v3/direct_store/mark_ds_payment_processed");
}

}  // namespace
}  // namespace sdktest
