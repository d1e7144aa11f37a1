/*
 * Runs the storage manager against a scripted backend: the download at start, uploads on save, and
 * collectibles that change the save model when claimed. The SDK becomes ready only after the
 * storage and collectibles requests have ended, so routes and stored preferences must be in place
 * before the first scene loads. A test then attaches a model with LoadStorage and saves or claims
 * through the manager. The manager is a singleton that keeps its version and text in Preferences,
 * which is where the tests plant and check the local copy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/store/TarvelonStorageManager.h"
#include "sdk/FakeAndroidBridge.h"
#include "sdk/SdkTestSupport.h"

namespace sdktest {
namespace {

using nlohmann::json;

constexpr const char* kDownload = "/v3/storage/download";
constexpr const char* kSync = "/v3/storage/sync";
constexpr const char* kCollectibles = "/api/v2/collectibles";

// A save model whose JSON form is its document.
struct SaveModel : ITarvelonStorage {
    json doc = {{"stats", {{"coins", 10}}}, {"name", "chef"}, {"speed", 1.5}};
    json ToJson() const override { return doc; }
    // Merges instead of replacing: keys missing from the incoming document keep their value, so
    // loading {"name":"saved"} leaves stats and speed alone.
    void FromJson(const json& from) override {
        for (const auto& [key, value] : from.items()) {
            // Acts like a typed model that refuses a wrong type by throwing; at() throws too if
            // coins is missing. Keys are walked in sorted order, so name and speed have already
            // been written when stats is refused.
            if (key == "stats" && !value.at("coins").is_number_integer())
                throw json::type_error::create(302, "coins must be an int", &value);
            doc[key] = value;
        }
    }
};

class StorageFixture : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
        // Many tests look for log lines, so the open answer also switches logging on through the
        // remote configuration.
        backend.Route(TarvelonConstants::OPEN,
                      test::ScriptedResponse::Ok(
                          json{{"user_id", "u"},
                               {"remote_config_json",
                                ConfigText("t", {SdkRemoteKeys::LogsEnabled.key}, {"true"})}}
                              .dump()));
        TarvelonSettings settings = SettingsFor(backend.server.BaseUrl());
        // Both roots lead to the one scripted server, so storage and collectibles requests are
        // recorded in the same place.
        settings.liveOpsRoot = backend.server.BaseUrl();
        TarvelonSettings::Set(settings);
        backend.Route(TarvelonConstants::USER, test::ScriptedResponse::Ok(R"({"user_id":"u"})"));
        backend.Route(kCollectibles, test::ScriptedResponse::Ok("[]"));
        // Version 0 is not newer than the state of a fresh install, so by default nothing is
        // restored and the first save becomes version 1.
        backend.Route(kDownload, test::ScriptedResponse::Ok(R"({"version":0,"storage_data":""})"));
    }

    // ASSERT_TRUE needs a void function and returns from this helper only, not from the test that
    // called it.
    void StartUntilReady() {
        LoadFirstScene();
        ASSERT_TRUE(StepUntil(SdkReady)) << "the SDK never became ready";
    }

    static TarvelonStorageManager& Manager() { return TarvelonStorageManager::GetInstance(); }

    // The payload is an array of entries, each with a key, a value and an operation. An empty
    // array makes a collectible that can be claimed but changes nothing.
    static json Collectible(int id, json payload) {
        return {{"id", id}, {"message", "m" + std::to_string(id)}, {"payload", payload},
                {"button_name", "Claim"}};
    }
};

// One download answer set against a local copy that is fixed at version 3. An empty line means
// that no log text is checked.
struct VersionCase {
    const char* name;
    int backendVersion;
    int expectedVersion;
    bool restored;
    const char* line;
    std::string backendData = R"({"remote":1})";
};

// The text names versions 5 and 3, so it fits only cases where the backend sends 5 against the
// local 3.
constexpr const char* kUnreadable =
    "Downloaded storage version 5 is not a JSON document; keeping the local copy, version 3";

class StorageDownloadTest : public StorageFixture,
                            public ::testing::WithParamInterface<VersionCase> {};

// The backend copy is taken only if its version is higher and its data is a JSON object. Version 5
// with {"remote":1} replaces local version 3, while version 5 with [1,2] leaves version 3 and its
// text in place.
TEST_P(StorageDownloadTest, NewerBackendCopyWins) {
    const VersionCase& c = GetParam();
    // Written before the SDK starts, because the download request made during startup already
    // carries this version.
    engine::Preferences::SetInt(TarvelonStorageManager::STORAGE_VERSION, 3);
    engine::Preferences::SetString(TarvelonStorageManager::STORAGE_LOCAL, R"({"local":1})");
    backend.Route(kDownload,
                  test::ScriptedResponse::Ok(
                      json{{"version", c.backendVersion}, {"storage_data", c.backendData}}.dump()));
    engine::LogCapture log;
    StartUntilReady();
    EXPECT_EQ(Manager().LoadedStorage().version, c.expectedVersion);
    EXPECT_EQ(engine::Preferences::GetInt(TarvelonStorageManager::STORAGE_VERSION),
              c.expectedVersion);
    EXPECT_EQ(ReportsOf("storage_restored").size(), c.restored ? 1u : 0u);
    EXPECT_EQ(Manager().LoadedStorage().storageData, c.restored ? c.backendData : R"({"local":1})");
    // Memory and Preferences must hold the same text after either outcome, or the next start would
    // begin from a different copy.
    EXPECT_EQ(engine::Preferences::GetString(TarvelonStorageManager::STORAGE_LOCAL),
              Manager().LoadedStorage().storageData);
    if (*c.line) {
        EXPECT_TRUE(log.Contains(c.line));
    }
    const auto sent = backend.RequestsTo(kDownload);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(RecordOf(sent[0]).at("version"), 3);
}

// The deep case is 100 nested arrays, which is well-formed JSON but still refused. Case names
// become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Versions, StorageDownloadTest,
    ::testing::Values(VersionCase{"Newer", 5, 5, true, ""},
                      VersionCase{"Equal", 3, 3, false, "Storage in sync."},
                      VersionCase{"Older", 2, 3, false, "Storage is out of sync."},
                      VersionCase{"NewerButNotJson", 5, 3, false, kUnreadable, "{\"remote\":"},
                      VersionCase{"NewerButEmpty", 5, 3, false, kUnreadable, ""},
                      VersionCase{"NewerButNotADocument", 5, 3, false, kUnreadable, "[1,2]"},
                      VersionCase{"NewerButNestedTooDeep", 5, 3, false, kUnreadable,
                                  std::string(100, '[') + std::string(100, ']')}),
    [](const auto& info) { return std::string(info.param.name); });

class TarvelonStorageManagerTest : public StorageFixture {};

// The two requests fail in different ways, one with an error status and one with no answer at all.
// Both must still mark themselves done, or the SDK would never become ready.
TEST_F(TarvelonStorageManagerTest, FailedOrSlowRequestsReleaseTheGate) {
    backend.Route(kDownload, test::ScriptedResponse::Status(500, "down"));
    backend.Route(kCollectibles, test::ScriptedResponse::NeverAnswer());
    engine::LogCapture log;
    LoadFirstScene();
    // Waits until the request has really been sent, so that the 11 seconds below run against its
    // time-out and not against the startup.
    ASSERT_TRUE(StepUntil([&] { return backend.RequestsTo(kCollectibles).size() == 1; }));
    StepSeconds(11.0);  // past "storage_timeout"
    ASSERT_TRUE(StepUntil(SdkReady));
    EXPECT_TRUE(TarvelonCore::Instance()->isStorageRequestDone);
    EXPECT_TRUE(TarvelonCore::Instance()->isCollectiblesRequestDone);
    EXPECT_TRUE(log.Contains("Failed to download storage due to: "));
    EXPECT_TRUE(log.Contains("Failed to get collectibles due to: Request timed out."));
}

// One switch in the open answer turns off both requests. StartUntilReady must still succeed, so
// readiness cannot depend on answers that were never asked for.
TEST_F(TarvelonStorageManagerTest, RemoteStorageOffMeansNoRequests) {
    backend.Route(TarvelonConstants::OPEN,
                  test::ScriptedResponse::Ok(
                      R"({"user_id":"u","internal_config":{"storage_remote_enabled":false}})"));
    StartUntilReady();
    EXPECT_TRUE(backend.RequestsTo(kDownload).empty());
    EXPECT_TRUE(backend.RequestsTo(kCollectibles).empty());
}

TEST_F(TarvelonStorageManagerTest, OneUploadInFlightAndTheNewestPendingGoesNext) {
    // The first upload hangs, which keeps the upload slot taken while more saves are made.
    backend.Route(kSync, test::ScriptedResponse::NeverAnswer());
    StartUntilReady();
    auto model = std::make_shared<SaveModel>();
    Manager().LoadStorage(model, false);
    Manager().SaveStorage();  // version 1, uploading
    EXPECT_TRUE(Manager().IsUploadInFlight());
    model->doc["name"] = "a";
    Manager().SaveStorage();
    model->doc["name"] = "b";
    Manager().SaveStorage();
    // There is a single pending place. Version 2 with name "a" waited there until version 3 with
    // name "b" replaced it, so version 2 is never sent.
    ASSERT_TRUE(Manager().PendingUpload());
    EXPECT_EQ(Manager().PendingUpload()->version, 3);
    // The document is the same as at the last save, so the version stays at 3.
    Manager().SaveStorage();
    EXPECT_EQ(Manager().LoadedStorage().version, 3) << "no change, no new version";

    // The hung upload times out and frees the way for the pending one.
    backend.Route(kSync, test::ScriptedResponse::Ok(R"({"version":"3"})"));
    // The sync route was changed before this step because the pending version goes out once the
    // hung upload has timed out, and it needs an answer by then.
    StepSeconds(11.0);
    ASSERT_TRUE(StepUntil([&] { return backend.RequestsTo(kSync).size() == 2; }));
    ASSERT_TRUE(StepUntil([&] { return !Manager().IsUploadInFlight(); }));
    const auto sent = backend.RequestsTo(kSync);
    EXPECT_EQ(sent[0].method, "PUT");
    EXPECT_EQ(RecordOf(sent[0]).at("version"), 1);
    EXPECT_EQ(RecordOf(sent[1]).at("version"), 3);
    // storage_data is JSON text inside the JSON record, so it has to be parsed a second time.
    EXPECT_EQ(json::parse(RecordOf(sent[1]).at("storage_data").get<std::string>()).at("name"),
              "b");
    EXPECT_FALSE(Manager().PendingUpload());
    EXPECT_EQ(engine::Preferences::GetInt(TarvelonStorageManager::STORAGE_VERSION), 3);
}

TEST_F(TarvelonStorageManagerTest, LoadPopulatesTheModelOnce) {
    backend.Route(kDownload, test::ScriptedResponse::Ok(
                                 json{{"version", 2}, {"storage_data", R"({"name":"saved"})"}}
                                     .dump()));
    StartUntilReady();
    auto model = std::make_shared<SaveModel>();
    Manager().LoadStorage(model, false);
    EXPECT_EQ(model->doc.at("name"), "saved");
    engine::LogCapture log;
    // A second load is turned away with a log line, even though it brings a different model.
    Manager().LoadStorage(std::make_shared<SaveModel>(), false);
    EXPECT_TRUE(log.Contains("Storage is already loaded!"));
}

// The path names the value to check after the claim. For an entry that must fail it points at a
// value that has to stay as it was, such as coins still at 10 when stats/gems does not exist.
struct ClaimCase {
    const char* name;
    json entry;
    const char* path;  // a JSON pointer into the model
    json expected;
    const char* error;  // empty when the entry applies
};

TEST_F(TarvelonStorageManagerTest, ClaimsChangeTheModelAndReportEachClaim) {
    // An empty operation depends on the target: text is replaced, a number is added to, so speed
    // goes from 1.5 to 2.0 with 0.5. "SET" in capitals works as well. The overflow case adds the
    // largest 64-bit integer to 10, which cannot fit, so coins stays 10.
    const std::vector<ClaimCase> cases = {
        {"add", {{"key", "stats/coins"}, {"value", 5}, {"operation", "add"}}, "/stats/coins", 15,
         ""},
        {"set", {{"key", "stats/coins"}, {"value", 7}, {"operation", "SET"}}, "/stats/coins", 7,
         ""},
        {"emptyOnText", {{"key", "name"}, {"value", "cook"}, {"operation", ""}}, "/name", "cook",
         ""},
        {"emptyOnNumber", {{"key", "speed"}, {"value", 0.5}, {"operation", ""}}, "/speed", 2.0,
         ""},
        {"unknownOperation", {{"key", "speed"}, {"value", 1}, {"operation", "mul"}}, "/speed", 1.5,
         "Unknown operation: mul for key: speed"},
        {"missingMember", {{"key", "stats/gems"}, {"value", 1}, {"operation", "add"}},
         "/stats/coins", 10, "Member 'gems' not found."},
        {"unconvertible", {{"key", "stats/coins"}, {"value", "lots"}, {"operation", "add"}},
         "/stats/coins", 10, "Cannot convert value"},
        {"addOnText", {{"key", "name"}, {"value", 1}, {"operation", "add"}}, "/name", "chef",
         "Cannot perform 'add' operation on non-numeric type for key: name"},
        {"overflow",
         {{"key", "stats/coins"}, {"value", 9223372036854775807LL}, {"operation", "add"}},
         "/stats/coins", 10, "does not fit"},
    };
    // All entries are first served in one list to check count, order and the parsed payload. Ids
    // start at 1, so case i has id i + 1.
    json list = json::array();
    for (std::size_t i = 0; i < cases.size(); ++i)
        list.push_back(Collectible(static_cast<int>(i + 1), json::array({cases[i].entry})));
    backend.Route(kCollectibles, test::ScriptedResponse::Ok(list.dump()));
    StartUntilReady();
    ASSERT_EQ(Manager().GetPendingCollectiblesCount(), static_cast<int>(cases.size()));
    const auto pending = Manager().GetPendingCollectibles();
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(pending[i].Id, int(i + 1));
    EXPECT_EQ(pending[0].Payload.at("stats/coins"), 5);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ClaimCase& c = cases[i];
        SCOPED_TRACE(c.name);
        auto model = std::make_shared<SaveModel>();
        // Each case starts with a fresh manager and a single collectible, so the result of one
        // claim cannot reach the next.
        TarvelonStorageManager::ResetForTests();
        json rest = json::array();
        rest.push_back(list[i]);
        backend.Route(kCollectibles, test::ScriptedResponse::Ok(rest.dump()));
        Manager().RequestStorage();
        ASSERT_TRUE(StepUntil([] { return Manager().HasPendingCollectibles(); }));
        // The loaded flag sits on the core, which this loop does not recreate, so it is cleared by
        // hand before the next model is loaded.
        TarvelonCore::Instance()->isStorageLoaded = false;
        Manager().LoadStorage(model, false);
        engine::LogCapture log;
        Manager().ClaimNextCollectible();
        EXPECT_EQ(model->doc.at(json::json_pointer(c.path)), c.expected);
        if (*c.error) {
            EXPECT_TRUE(log.Contains(c.error)) << c.error;
        }
        // The claim is sent to the backend even when the entry could not be applied. Each case has
        // its own id and so its own path, which lets the count be exactly 1.
        const std::string claim = std::string(kCollectibles) + "/" + std::to_string(i + 1) + "/claim";
        ASSERT_TRUE(StepUntil([&] { return backend.RequestsTo(claim).size() == 1; }));
    }
}

TEST_F(TarvelonStorageManagerTest, AutoClaimShowsEachCollectibleInTurn) {
    backend.Route(kCollectibles,
                  test::ScriptedResponse::Ok(
                      json::array({Collectible(1, json::array()), Collectible(2, json::array())})
                          .dump()));
    StartUntilReady();
    auto model = std::make_shared<SaveModel>();
    Manager().LoadStorage(model, true);
    // Loading with true starts the automatic claims, yet both collectibles stay pending until a
    // response arrives.
    EXPECT_EQ(TarvelonCore::Instance()->PendingCollectibleCount(), 2);
    // Each "OK" from the bridge claims the collectible at the front, so id 2 moves up after the
    // first and the queue is empty after the second.
    EXPECT_TRUE(FakeAndroidBridge::Deliver("ReceiveCollectibleResponse", "OK"));
    EXPECT_EQ(Manager().GetPendingCollectibles().at(0).Id, 2);
    EXPECT_TRUE(FakeAndroidBridge::Deliver("ReceiveCollectibleResponse", "OK"));
    EXPECT_EQ(Manager().GetPendingCollectiblesCount(), 0);
    EXPECT_EQ(ReportsOf("collectible_claimed").size(), 2u);
    engine::LogCapture log;
    // A response with nothing pending is only logged.
    Manager().ReceiveCollectibleResponse();
    EXPECT_TRUE(log.Contains("No collectible in queue but ReceiveCollectibleResponse was called."));
}

}  // namespace
}  // namespace sdktest
