/*
 * Drives the start-up loader from the first scene to the boot scene and checks what can hold it
 * back: the remote minimum time, the consent platform, the compliance gates, the terms popup and
 * the advertising-id listener. Each test scripts its fakes first and hands them to the core
 * through the hook of LoadWith, which runs after the first scene is loaded and before the engine
 * is stepped. The test then steps the engine and reads the active build index, where 0 means the
 * loader still holds and 1 means the boot scene has loaded. Tests that loop over cases end each
 * one with Restart(), so that the next can load the first scene again.
 */
#include "sdk/TarvelonUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Time.h"
#include "sdk/AdapterDoubles.h"
#include "sdk/FakeAndroidBridge.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/compliance/TOSPopup.h"
#include "sdk/popups/TarvelonPopupManager.h"

namespace sdktest {
namespace {

using C = TarvelonConstants;

// Records how it was started and leaves the player's part to the test. `answer` gives the
// immediate reply, while the stored callbacks let a test close the banner at a moment of its
// choosing.
class FakeConsentPlatform : public NullConsentPlatform {
public:
    struct Start {
        bool isUcEnabled, isEea, isUcForced, isAutoDeny, withDelay;
    };
    std::string AdapterName() const override { return "FakeConsentPlatform"; }
    void InitializeCmp(bool isUcEnabled, bool isEea, bool isUcForced, bool isAutoDeny,
                       bool shouldInitWithDelay, std::function<void(bool, bool)> onInitialize,
                       std::function<void()> onAttributionTrackingSet,
                       std::function<void()> onLoadGame) override {
        // The start and both callbacks are stored before onInitialize runs, because the reply is
        // given inside this very call and whatever it sets off must find them in place.
        starts.push_back({isUcEnabled, isEea, isUcForced, isAutoDeny, shouldInitWithDelay});
        loadGame = onLoadGame;
        attribution = onAttributionTrackingSet;
        // With no `answer` the callback is never called, as if the platform had not replied yet.
        if (answer) onInitialize(answer->first, answer->second);
    }
    void ShowSecondLayer() override { ++secondLayers; }
    bool DidAttributionConsentSet() const override { return attributionSet; }
    bool GetAttributionConsentStatus() const override { return attributionGranted; }

    bool attributionSet = false;
    bool attributionGranted = false;

    std::optional<std::pair<bool, bool>> answer;  // (initialised, should collect)
    std::vector<Start> starts;
    std::function<void()> loadGame;
    std::function<void()> attribution;
    int secondLayers = 0;
};

// Each sharing call as (eea, personalisation, user data).
class FakeAttribution : public NullAttribution {
public:
    using Sharing = std::tuple<bool, bool, bool>;
    std::string AdapterName() const override { return "FakeAttribution"; }
    void SetTrackThirdPartySharing(bool isEea, bool personalization, bool userData) override {
        sharing.emplace_back(isEea, personalization, userData);
    }
    // The short form is stored as if both grants were given, so an entry ending in (true, true)
    // stands for either overload. Only a refused grant proves that the long form was used.
    void SetTrackThirdPartySharing(bool isEea) override { sharing.emplace_back(isEea, true, true); }
    std::vector<Sharing> sharing;
};

// Gates that stop start-up or ask for the terms.
class ScriptedGates : public ITarvelonComplianceGates {
public:
    bool forceUpdate = false;
    bool blocked = false;
    bool termsRequired = false;
    // The response is kept because ShowTosAndPp takes its terms from it. Called without a
    // response, ShowTosAndPp would hand on default terms.
    void SetOpenResponse(const OpenResponse& response) override { openResponse = response; }
    bool CheckForceUpdate() override { return forceUpdate; }
    void ShowBlockedPopUp() override {}
    bool IsBlocked() const override { return blocked; }
    // Answers within the call instead of waiting for a player; `termsRequired` decides whether the
    // caller is told that the terms must still be accepted.
    void ShowTosAndPp(std::function<void(const OnOpenResult&)> onOpen) override {
        OnOpenResult result;
        result.gdprRequired = termsRequired;
        result.terms = openResponse.compliance.tos;
        onOpen(result);
    }
    void SendTosAccept() override {}
    void SendVppaAccept() override {}
    void SendCcpaStatus(bool) override {}
    void SendGdprAdConsentStatus(bool) override {}
    OpenResponse openResponse;
};

class TarvelonUITest : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        // The remote config travels as a JSON document inside a JSON string, so the text is
        // wrapped in a json value and dumped once more to get its quotes and escapes. The country
        // "de" makes the player an EEA user, and the 1.0 is the loader's minimum time in seconds.
        backend.Route(
            C::OPEN,
            test::ScriptedResponse::Ok(
                R"({"user_id":"u","user_country":"de","remote_config_json":)" +
                nlohmann::json(
                    ConfigText("t", {"tarvelon_minimum_time_to_load_gamescene"}, {"1.0"}))
                    .dump() +
                R"(,"compliance":{"tos":{"content":"Terms body","consent_text_action_button":"Agree",
                                      "terms_of_service_url":"https://t.example"}}})"));
        bridge = std::make_shared<FakeAndroidBridge>();
        // The factory hands out the fixture's own bridge, so the calls that the code under test
        // makes can be read back from `bridge`.
        TarvelonAndroid::SetControllerFactory([this] { return bridge; });
    }

    // The first scene with its start-up hook: adapters and slots go in
    // before the loader starts the core.
    void LoadWith(std::function<void(TarvelonCore&)> hook) {
        LoadFirstScene();
        // A failed ASSERT returns from this helper only, not from the test that called it. The
        // check also keeps the hook from going through a null core.
        ASSERT_NE(TarvelonCore::Instance(), nullptr);
        if (hook) hook(*TarvelonCore::Instance());
    }

    std::shared_ptr<FakeAndroidBridge> bridge;
};

TEST_F(TarvelonUITest, LoaderShowsAndHandsOverAfterTheRemoteMinimumTime) {
    LoadWith(nullptr);
    engine::GameObject* loader = engine::GameObject::Find("loader");
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(StepUntil(SdkReady));
    EXPECT_TRUE(loader->ActiveSelf());
    EXPECT_EQ(TarvelonUI::Instance()->loaderUI.Get(), loader);
    while (engine::Time::time < 0.95) Engine().Step(1.0f / 60.0f);
    // The loop stops at the first step that reaches 0.95 s, so with steps of 1/60 s the clock
    // stands below 0.97 s here. The next 0.1 s carries it past the 1 s minimum.
    EXPECT_EQ(ActiveBuildIndex(), 0) << "the remote minimum is 1 s";
    StepSeconds(0.1);
    EXPECT_EQ(ActiveBuildIndex(), 1);
    EXPECT_EQ(TarvelonUI::Instance(), nullptr) << "the loader went with its scene";
}

TEST_F(TarvelonUITest, ConsentPlatformStepDecidesWhenTheBootSceneLoads) {
    struct Case {
        const char* name;
        std::optional<std::pair<bool, bool>> answer;
        std::vector<std::string> readyEvent;  // the shouldCollectConsent value sent, if any
        bool loadsOnItsOwn;
    };
    const std::vector<Case> cases = {
        {"not initialised", std::pair{false, false}, {}, true},
        {"nothing to collect", std::pair{true, false}, {"False"}, true},
        {"banner shown", std::pair{true, true}, {"True"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cmp = std::make_shared<FakeConsentPlatform>();
        auto attribution = std::make_shared<FakeAttribution>();
        // The answer has to be in place before the scene loads, since the platform replies as soon
        // as it is started.
        cmp->answer = c.answer;
        LoadWith([&](TarvelonCore& core) {
            core.AddAdapters(cmp);
            core.AddAdapters(attribution);
        });
        ASSERT_TRUE(StepUntil(SdkReady));
        ASSERT_EQ(cmp->starts.size(), 1u);
        EXPECT_TRUE(cmp->starts[0].isUcEnabled);
        EXPECT_TRUE(cmp->starts[0].isEea) << "user_country de";
        EXPECT_FALSE(cmp->starts[0].isUcForced);
        EXPECT_FALSE(cmp->starts[0].isAutoDeny);
        EXPECT_FALSE(cmp->starts[0].withDelay);
        std::vector<std::string> sent;
        for (const auto& report : ReportsOf("cmp_popup_ready_to_display"))
            sent.push_back(report.parameters->stringVals.at(0).second);
        EXPECT_EQ(sent, c.readyEvent);
        // Where no banner is shown, sharing is reported without further action. With a banner
        // nothing may be shared until the player has chosen.
        EXPECT_EQ(attribution->sharing.size(), c.loadsOnItsOwn ? 1u : 0u);

        // 1.5 s is past the 1 s minimum, so only the open banner can still keep the loader on
        // screen.
        StepSeconds(1.5);
        EXPECT_EQ(ActiveBuildIndex(), c.loadsOnItsOwn ? 1 : 0);
        if (!c.loadsOnItsOwn) {
            // Counts only loads of build index 1: the comparison adds 1 for the boot scene and 0
            // for any other. This is how a second loadGame() would show up.
            int loads = 0;
            engine::SceneManager::sceneLoaded.Subscribe(
                [&](engine::Scene s, engine::LoadSceneMode) { loads += s.buildIndex == 1; });
            // The banner closes: the adapter shares consent and loads the game, twice over.
            cmp->attribution();
            cmp->loadGame();
            cmp->loadGame();
            ASSERT_EQ(attribution->sharing.size(), 1u);
            // The config of SetUp does not turn on consent mode v2, so both grants are given.
            EXPECT_EQ(attribution->sharing[0], (FakeAttribution::Sharing{true, true, true}));
            StepSeconds(0.1);
            EXPECT_EQ(ActiveBuildIndex(), 1);
            EXPECT_EQ(loads, 1) << "the boot scene loads once";
            // The handler refers to the local `loads`, so it is removed before that variable goes
            // out of scope.
            engine::SceneManager::sceneLoaded.Clear();
        }
        Restart();
    }
}

// The sharing step uses the three-argument form only with consent mode v2
// and a decision from the player; otherwise both grants are given.
TEST_F(TarvelonUITest, AttributionSharingFormFollowsConsentModeV2) {
    struct Case {
        const char* name;
        const char* consentModeV2;
        bool attributionSet;
        FakeAttribution::Sharing expected;
    };
    // `attributionGranted` stays false in every row, so a decided player is one who refused. The
    // refusal shows only in the last row: with v2 off it is not passed on, and without a decision
    // there is nothing to pass on.
    const std::vector<Case> cases = {
        {"v2 off, decided", "false", true, {true, true, true}},
        {"v2 on, undecided", "true", false, {true, true, true}},
        {"v2 on, denied", "true", true, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The open route is set again for each case because the config text differs. "fr" keeps
        // the player in the EEA, hence the leading true in each expected entry.
        backend.Route(
            C::OPEN,
            test::ScriptedResponse::Ok(
                R"({"user_id":"u","user_country":"fr","remote_config_json":)" +
                nlohmann::json(ConfigText("t", {"consent_mode_v2_enabled"}, {c.consentModeV2}))
                    .dump() +
                "}"));
        auto cmp = std::make_shared<FakeConsentPlatform>();
        // A platform that reports itself as not initialised shows no banner, so the sharing step
        // runs during start-up and the test need not call `attribution`.
        cmp->answer = std::pair{false, false};
        cmp->attributionSet = c.attributionSet;
        auto attribution = std::make_shared<FakeAttribution>();
        LoadWith([&](TarvelonCore& core) {
            core.AddAdapters(cmp);
            core.AddAdapters(attribution);
        });
        ASSERT_TRUE(StepUntil(SdkReady));
        ASSERT_EQ(attribution->sharing.size(), 1u);
        EXPECT_EQ(attribution->sharing[0], c.expected);
        Restart();
    }
}

TEST_F(TarvelonUITest, StoppingGatesKeepTheLoaderAndTheQueue) {
    struct Case {
        const char* name;
        bool forceUpdate;
        bool blocked;
    };
    for (const Case& c : {Case{"force update", true, false}, Case{"blocked", false, true}}) {
        SCOPED_TRACE(c.name);
        LoadWith([&](TarvelonCore& core) {
            // The flags are set before the move, because the core owns the gates afterwards and
            // `gates` is empty.
            auto gates = std::make_unique<ScriptedGates>();
            gates->forceUpdate = c.forceUpdate;
            gates->blocked = c.blocked;
            core.SetComplianceGates(std::move(gates));
        });
        // Waiting for this report first makes sure that start-up got as far as the open request.
        // Otherwise the checks below could pass merely because nothing had begun. The 4 s that
        // follow are well past the loader's minimum time.
        ASSERT_TRUE(StepUntil([] { return !ReportsOf("open_request").empty(); }));
        StepSeconds(4.0);
        EXPECT_FALSE(SdkReady());
        EXPECT_EQ(ActiveBuildIndex(), 0);
        EXPECT_TRUE(ReportsOf("pubsdk_status").empty());
        Restart();
    }
}

// Being ready and leaving the loader are separate steps: the SDK becomes ready while the terms are
// still open, and the scene changes only after PlayGame().
TEST_F(TarvelonUITest, RequiredTermsWaitForPlayGame) {
    LoadWith([](TarvelonCore& core) {
        auto gates = std::make_unique<ScriptedGates>();
        gates->termsRequired = true;
        core.SetComplianceGates(std::move(gates));
    });
    ASSERT_TRUE(StepUntil(SdkReady));
    ASSERT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::Tos);
    const auto* terms = TarvelonPopupManager::Instance().CurrentPopup()->GetComponent<TOSPopup>();
    ASSERT_NE(terms, nullptr);
    // Both values come from the open response in SetUp, through the gates and into the popup, so
    // they check that whole path.
    EXPECT_EQ(terms->contentText->text, "Terms body");
    EXPECT_EQ(terms->tosUrl, "https://t.example");
    EXPECT_TRUE(bridge->CallsOf("showConsent").empty());
    StepSeconds(2.0);
    EXPECT_EQ(ActiveBuildIndex(), 0) << "waiting for the terms";
    TarvelonUI::Instance()->PlayGame();
    StepSeconds(0.1);
    EXPECT_EQ(ActiveBuildIndex(), 1);
}

// The advertising-id listener goes on to PlayGame when the answer comes, or
// after 3 s of game time without one.
TEST_F(TarvelonUITest, IdfaListenerWaitsAtMostThreeSeconds) {
    struct Case {
        const char* name;
        std::optional<double> answerAfter;  // seconds; none: never
        double loadsBy;
    };
    for (const Case& c : {Case{"answered", 0.5, 0.7}, Case{"no answer", std::nullopt, 3.2}}) {
        SCOPED_TRACE(c.name);
        LoadWith([](TarvelonCore& core) {
            auto gates = std::make_unique<ScriptedGates>();
            // Required terms keep the loader from moving on by itself, which leaves the listener
            // as the only way to the boot scene.
            gates->termsRequired = true;
            core.SetComplianceGates(std::move(gates));
        });
        ASSERT_TRUE(StepUntil(SdkReady));
        StepSeconds(1.0);  // past the loader's minimum time
        TarvelonUI::Instance()->StartIDFAListener();
        if (c.answerAfter) {
            StepSeconds(*c.answerAfter);
            EXPECT_EQ(ActiveBuildIndex(), 0);
            FakeAndroidBridge::Deliver("setConsentStatus", "authorized");
        }
        // Stops 0.3 s short of the limit. Without an answer that is 3.2 - 0 - 0.3 = 2.9 s, still
        // inside the 3 s wait, and the last 0.3 s then passes it.
        StepSeconds(c.loadsBy - c.answerAfter.value_or(0.0) - 0.3);
        EXPECT_EQ(ActiveBuildIndex(), 0) << "still waiting";
        StepSeconds(0.3);
        EXPECT_EQ(ActiveBuildIndex(), 1);
        Restart();
        // The result lives in a singleton and is reset by hand, so that the "authorized" of one
        // case cannot answer the next.
        IdfaConsentResult::GetInstance().Reset();
    }
}

TEST_F(TarvelonUITest, NativeSecondLayerRequestReachesTheConsentPlatform) {
    auto cmp = std::make_shared<FakeConsentPlatform>();
    LoadWith([&](TarvelonCore& core) { core.AddAdapters(cmp); });
    // One step is enough: the request is passed on without waiting for the SDK to be ready, and
    // `answer` is left unset. The text sent with the message plays no part.
    Engine().Step(1.0f / 60.0f);
    FakeAndroidBridge::Deliver("ShowSecondLayer", "ignored");
    EXPECT_EQ(cmp->secondLayers, 1);
}

}  // namespace
}  // namespace sdktest
