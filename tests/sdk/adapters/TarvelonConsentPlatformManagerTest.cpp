/*
 * Tests the consent adapter from start-up to stored decisions, against two kinds of platform: a
 * scripted one that keeps the callbacks it is handed until the test fires them, and the simulator,
 * whose banner and toggles are real UI objects. The start-up tests go through Begin, which logs
 * the adapter's callbacks as short strings in `calls`, then answer as the platform and compare
 * that log. Decisions are read back from the adapter, from the fake Android bridge and from the TC
 * string file. The fixture loads a scene with a core first, because the install time lives there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "sdk/FakeAndroidBridge.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/Utils.h"
#include "sdk/adapters/TarvelonConsentPlatformManager.h"
#include "sdk/adapters/vendors/ConsentPlatformSimulator.h"

namespace sdktest {
namespace {

using M = TarvelonConsentPlatformManager;

// A consent platform whose answers the test gives.
class ScriptedConsentSdk : public IConsentSdk {
public:
    // Recorded even when Initialize never follows: the start-up table checks both values in its
    // unasked cases too.
    void Configure(const std::string& ruleset, bool backDisabled) override {
        rulesetId = ruleset;
        backButtonDisabled = backDisabled;
    }
    // Answers nothing by itself. The test calls onReady or onError later, or neither to play a
    // silent platform, and `initializes` tells a start that skipped the platform from one that got
    // no reply.
    void Initialize(std::function<void(bool)> ready,
                    std::function<void(const std::string&)> error) override {
        ++initializes;
        onReady = std::move(ready);
        onError = std::move(error);
    }
    bool IsInitialized() const override { return initialized; }
    void DenyAllForAll() override { ++denials; }
    // Both layers put their callback into the same onDismiss, so a test dismisses whichever layer
    // was shown last.
    void ShowFirstLayer(CmpLayout layout,
                        std::function<void(const CmpConsentResponse&)> dismiss) override {
        shownLayouts.push_back(layout);
        onDismiss = std::move(dismiss);
    }
    void ShowSecondLayer(const CmpBannerSettings& s,
                         std::function<void(const CmpConsentResponse&)> dismiss) override {
        secondLayer = s;
        onDismiss = std::move(dismiss);
    }
    // Answers before returning, so the start-up table finds the TC string on disk without stepping
    // a frame.
    void GetTCFData(std::function<void(const std::string&)> onData) override { onData(tcString); }

    std::string rulesetId;
    bool backButtonDisabled = false;
    bool initialized = false;
    int initializes = 0;
    int denials = 0;
    std::vector<CmpLayout> shownLayouts;
    // Empty until the second layer is requested, which keeps "not shown" apart from "shown with
    // default settings".
    std::optional<CmpBannerSettings> secondLayer;
    std::string tcString = "CQtest";
    std::function<void(bool)> onReady;
    std::function<void(const std::string&)> onError;
    std::function<void(const CmpConsentResponse&)> onDismiss;
};

// A first scene with the core alone (no loader), so the test drives the steps.
class TarvelonConsentPlatformManagerTest : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        bridge = std::make_shared<FakeAndroidBridge>();
        // Set before the scene loads, so the fake is in place by the time the core is created. The
        // lambda reads the `bridge` member at call time, so the fixture must outlive its use.
        TarvelonAndroid::SetControllerFactory([this] { return bridge; });
        engine::SceneManager::Register(0, "Core", [](const engine::Scene&) {
            engine::GameObject::Create("TarvelonCore")->AddComponent<TarvelonCore>();
        });
        LoadFirstScene();
        Engine().Step(1.0f / 60.0f);
    }

    // The defaults describe an EEA user with consent switched on and nothing forced, denied or
    // delayed, so `{}` is the start that asks the platform. The table fills the fields by
    // position: {true, true, false, false, true} differs from the defaults in the delay alone, so
    // a new field belongs at the end.
    struct Start {
        bool ucEnabled = true, eea = true, forced = false, autoDeny = false, delay = false;
    };

    // Starts the adapter; every callback is appended to `calls` as it comes.
    void Begin(IConsentPlatformTarvelonAdapter& adapter, Start s) {
        adapter.InitializeCmp(
            s.ucEnabled, s.eea, s.forced, s.autoDeny, s.delay,
            [this](bool initialised, bool collect) {
                // Two digits, initialised first and then collect: "init 10" means the platform is
                // up with nothing to ask, "init 11" that a banner is due.
                calls.push_back(std::string("init ") + (initialised ? "1" : "0") +
                                (collect ? "1" : "0"));
            },
            [this] {
                // The number is how many dismissal events had been reported when the callback ran.
                // "attribution 0" therefore proves that the callback came before the event, which
                // a plain entry could not show. The load callback below counts the same way.
                calls.push_back("attribution " +
                                std::to_string(ReportsOf("cmp_popup_dismissed").size()));
            },
            [this] {
                calls.push_back("load " + std::to_string(ReportsOf("cmp_popup_dismissed").size()));
            });
    }

    // Timestamps are in milliseconds, 3'600'000 to the hour, so 25 hours move installTime back by
    // 90'000'000. Needs a live core, as Instance() is dereferenced unchecked.
    static void InstalledHoursAgo(double hours) {
        TarvelonCore::Instance()->installTime =
            Utils::Timestamp() - static_cast<std::int64_t>(hours * 3'600'000);
    }

    // One entry per simulator service, in the simulator's order; the second-layer test picks a
    // service by its index in this list.
    static std::vector<CmpServiceConsent> Consents(bool granted) {
        std::vector<CmpServiceConsent> all = ConsentPlatformSimulator::Services();
        for (auto& c : all) c.status = granted;
        return all;
    }

    std::shared_ptr<FakeAndroidBridge> bridge;
    // The adapter is built on this very sdk. A test that replaces one must replace both, or it
    // would script a platform the adapter does not talk to.
    std::shared_ptr<ScriptedConsentSdk> sdk = std::make_shared<ScriptedConsentSdk>();
    std::shared_ptr<M> adapter = std::make_shared<M>(sdk);
    std::vector<std::string> calls;
};

// Walks through the starts that end without a banner; in none of them does a decision count as
// set, not even under auto-deny. There the platform reports something to collect, yet the adapter
// denies everything once and returns "init 10", so the game has nothing left to ask.
TEST_F(TarvelonConsentPlatformManagerTest, StartUpOutcomes) {
    enum class Answer { NotAsked, NothingToCollect, Collect, Error, Silent };
    struct Case {
        const char* name;
        Start start;
        double installedHoursAgo;
        Answer answer;
        std::vector<std::string> calls;
        int denials;
    };
    // `forced` outweighs both other switches: with ucEnabled and eea false the platform is still
    // asked. The two delay rows bracket the waiting period, which 3 hours after install still
    // blocks the question and 25 hours no longer does.
    const std::vector<Case> cases = {
        {"not EEA", {true, false, false, false, false}, 100, Answer::NotAsked, {"init 00"}, 0},
        {"switched off", {false, true, false, false, false}, 100, Answer::NotAsked, {"init 00"}, 0},
        {"forced outside the EEA",
         {false, false, true, false, false},
         100,
         Answer::NothingToCollect,
         {"init 10"},
         0},
        {"delay, installed 3 h ago",
         {true, true, false, false, true},
         3,
         Answer::NotAsked,
         {"init 00"},
         0},
        {"delay, installed 25 h ago",
         {true, true, false, false, true},
         25,
         Answer::NothingToCollect,
         {"init 10"},
         0},
        {"CMP error", {}, 100, Answer::Error, {"init 00"}, 0},
        {"no answer", {}, 100, Answer::Silent, {"init 00"}, 0},
        {"nothing to collect", {}, 100, Answer::NothingToCollect, {"init 10"}, 0},
        {"auto-deny", {true, true, false, true, false}, 100, Answer::Collect, {"init 10"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh objects restart the counters at zero. The TC string has to go as well, since it is
        // a file: the "CQtest" left by the 25-hour row would make the error row after it fail.
        sdk = std::make_shared<ScriptedConsentSdk>();
        adapter = std::make_shared<M>(sdk);
        calls.clear();
        Utils::DeleteFile(TarvelonConstants::TC_STRING);
        // Must precede Begin, which has already decided whether to ask by the time it returns; the
        // `initializes` check below relies on that.
        InstalledHoursAgo(c.installedHoursAgo);
        Begin(*adapter, c.start);
        EXPECT_EQ(sdk->rulesetId, TarvelonSettings::Get().cmpRulesetId);
        EXPECT_TRUE(sdk->backButtonDisabled);
        EXPECT_EQ(sdk->initializes, c.answer == Answer::NotAsked ? 0 : 1);
        switch (c.answer) {
            case Answer::NotAsked:
                break;
            case Answer::NothingToCollect:
                sdk->onReady(false);
                break;
            case Answer::Collect:
                sdk->onReady(true);
                break;
            case Answer::Error:
                sdk->onError("no ruleset");
                break;
            case Answer::Silent:
                // The steps add up to 10.1 seconds, so the wait must run out between 9.9 and 10.1.
                // The size is asserted before the late answers, and the comparison after the
                // switch then shows that they added no entry.
                StepSeconds(9.9);
                EXPECT_TRUE(calls.empty()) << "still waiting";
                StepSeconds(0.2);
                ASSERT_EQ(calls.size(), 1u);
                sdk->onReady(true);  // a late answer is ignored
                sdk->onError("late");
                break;
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(sdk->denials, c.denials);
        EXPECT_TRUE(sdk->shownLayouts.empty());
        EXPECT_FALSE(adapter->DidCrashReportConsentSet());
        EXPECT_FALSE(adapter->DidAnalyticsConsentSet());
        EXPECT_FALSE(adapter->DidAttributionConsentSet());
        // The TC string is stored just for starts that end initialised, so the expectation is
        // derived from the callbacks instead of taking another column.
        const bool ready = c.calls == std::vector<std::string>{"init 10"};
        EXPECT_EQ(Utils::ReadFromFile(TarvelonConstants::TC_STRING),
                  ready ? std::optional<std::string>("CQtest") : std::nullopt);
    }
}

// The simulator's banner, tapped as a player would: the attribution step and
// the game load come before the dismissal event, the TC string after it.
TEST_F(TarvelonConsentPlatformManagerTest, AcceptedBannerAppliesEveryChoiceInOrder) {
    auto simulator = std::make_shared<ConsentPlatformSimulator>();
    adapter = std::make_shared<M>(simulator);
    Begin(*adapter, {});
    ASSERT_TRUE(StepUntil([] { return ConsentPlatformSimulator::Banner() != nullptr; }, 120));
    // By the time the banner exists the init callback has run, while attribution and load still
    // wait for the player's choice.
    EXPECT_EQ(calls, std::vector<std::string>{"init 11"});
    EXPECT_TRUE(adapter->GetIsCmpInitialized());
    engine::GameObject* accept =
        engine::GameObject::Find(ConsentPlatformSimulator::kAcceptAllButton);
    ASSERT_NE(accept, nullptr);
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre of the button.
    // Clicking by screen position also proves that nothing covers it, as ClickAt returns the
    // object that was hit.
    const auto corners = engine::EnsureRectTransform(accept)->GetScreenCorners();
    const engine::Vector2 centre{(corners[0].x + corners[2].x) / 2,
                                 (corners[0].y + corners[2].y) / 2};
    EXPECT_EQ(engine::EventSystem::ClickAt(centre), accept);

    // Both counts are 0 although one event is found right below: it is reported after the two
    // callbacks but still within the click.
    EXPECT_EQ(calls, (std::vector<std::string>{"init 11", "attribution 0", "load 0"}));
    const auto dismissed = ReportsOf("cmp_popup_dismissed");
    ASSERT_EQ(dismissed.size(), 1u);
    EXPECT_EQ(dismissed[0].level, -1);
    // Accept-all is reported as 0; the granular answer in the next test gives 2.
    EXPECT_EQ(dismissed[0].parameters->intVals,
              (std::vector<std::pair<std::string, std::int32_t>>{{"user_interaction", 0}}));
    EXPECT_TRUE(adapter->DidCrashReportConsentSet() && adapter->GetCrashReportConsentStatus());
    EXPECT_TRUE(adapter->DidAnalyticsConsentSet() && adapter->GetAnalyticsConsentStatus());
    EXPECT_TRUE(adapter->DidAttributionConsentSet() && adapter->GetAttributionConsentStatus());
    for (const char* network :
         {"setMendoraGdprConsent", "setAdNetwork1GdprConsent", "setAdNetwork2GdprConsent",
          "setAdNetwork3GdprConsent", "setAdNetwork4GdprConsent"}) {
        const auto sent = bridge->CallsOf(network);
        ASSERT_EQ(sent.size(), 1u) << network;
        EXPECT_EQ(sent[0].args, std::vector<std::string>{"true"});
    }
    EXPECT_FALSE(Utils::IsFileExists(TarvelonConstants::TC_STRING)) << "the TC data comes later";
    Engine().Step(1.0f / 60.0f);
    const auto tc = Utils::ReadFromFile(TarvelonConstants::TC_STRING);
    ASSERT_TRUE(tc.has_value());
    // rfind with position 0 can match at the start alone, so a result of 0 means the string begins
    // with "CQ".
    EXPECT_EQ(tc->rfind("CQ", 0), 0u);
    Engine().Step(1.0f / 60.0f);
    EXPECT_EQ(ConsentPlatformSimulator::Banner(), nullptr);

    // The choice is stored: the next run has nothing to collect.
    calls.clear();
    // Neither new object took part in the first run, so "init 10" has to come from what was stored
    // outside them. One second is well below the ten-second timeout, which would give "init 00"
    // instead.
    auto again = std::make_shared<M>(std::make_shared<ConsentPlatformSimulator>());
    Begin(*again, {});
    StepSeconds(1.0);
    EXPECT_EQ(calls, std::vector<std::string>{"init 10"});
}

TEST_F(TarvelonConsentPlatformManagerTest,
       UnknownServicesAreIgnoredAndOnlyTheAttributionCallsBack) {
    Begin(*adapter, {});
    sdk->onReady(true);
    ASSERT_EQ(sdk->shownLayouts, std::vector<CmpLayout>{CmpLayout::PopupCenter});
    // The answer holds one id the adapter does not know and a refusal for analytics, but no entry
    // for attribution. That is why the log goes straight from init to "load 0", with no
    // attribution step.
    sdk->onDismiss({CmpUserInteraction::Granular,
                    {{"other", "Other", true}, {M::kAnalyticsTemplate, "Analytics", false}}});
    EXPECT_EQ(calls, (std::vector<std::string>{"init 11", "load 0"}));
    // Refused and unasked stay distinct: analytics is set with status false, attribution is not
    // set at all.
    EXPECT_TRUE(adapter->DidAnalyticsConsentSet());
    EXPECT_FALSE(adapter->GetAnalyticsConsentStatus());
    EXPECT_FALSE(adapter->DidAttributionConsentSet());
    EXPECT_EQ(ReportsOf("cmp_popup_dismissed")[0].parameters->intVals[0].second, 2);
    EXPECT_TRUE(bridge->Calls().empty() || bridge->CallsOf("setMendoraGdprConsent").empty());
}

TEST_F(TarvelonConsentPlatformManagerTest, EscapeInTheOpeningFrameOpensTheBannerNextFrame) {
    Begin(*adapter, {});
    // The platform's ready answer arrives in the frame the back key goes down.
    engine::Input::Post(engine::InputEvent::Key(engine::KeyCode::Escape, true));
    bool keyDown = false;
    // Runs inside the next Step, the frame that also processes the key press. The lambda holds
    // references to locals, so that Step has to happen before the test returns.
    engine::MainThread::Post([&] {
        keyDown = engine::Input::GetKeyDown(engine::KeyCode::Escape);
        sdk->onReady(true);
    });
    Engine().Step(1.0f / 60.0f);
    // Guards the premise: if the key were not down in that frame, the missing banner below would
    // prove nothing.
    ASSERT_TRUE(keyDown);
    EXPECT_EQ(calls, std::vector<std::string>{"init 11"});
    EXPECT_TRUE(sdk->shownLayouts.empty()) << "not in the frame of the key";
    engine::Input::Post(engine::InputEvent::Key(engine::KeyCode::Escape, false));
    Engine().Step(1.0f / 60.0f);
    EXPECT_EQ(sdk->shownLayouts.size(), 1u);
    sdk->onDismiss({CmpUserInteraction::AcceptAll, Consents(true)});
    EXPECT_EQ(calls.back(), "load 0") << "start-up still ends in the game";
}

TEST_F(TarvelonConsentPlatformManagerTest, SecondLayerUpdatesDecisionsWithoutCallbacks) {
    // The adapter is not started first; the second layer opens without InitializeCmp.
    adapter->ShowSecondLayer();
    ASSERT_TRUE(sdk->secondLayer.has_value());
    const CmpBannerSettings& s = *sdk->secondLayer;
    EXPECT_TRUE(s.general.disableSystemBackButton);
    EXPECT_EQ(s.general.statusBarColor, "#f51d7e");
    EXPECT_TRUE(s.general.windowFullscreen);
    EXPECT_EQ(s.firstLayer.headerImageUrl, TarvelonSettings::Get().cmpHeaderImageUrl);
    EXPECT_EQ(s.firstLayer.titleColor, "#FFFFFF");
    ASSERT_EQ(s.firstLayer.buttonRows.size(), 1u);
    ASSERT_EQ(s.firstLayer.buttonRows[0].size(), 2u);
    // Position within the row is part of the check: More comes first, AcceptAll second.
    EXPECT_EQ(s.firstLayer.buttonRows[0][0].type, CmpButtonType::More);
    EXPECT_EQ(s.firstLayer.buttonRows[0][1].type, CmpButtonType::AcceptAll);
    EXPECT_EQ(s.firstLayer.buttonRows[0][1].cornerRadius, 12.0f);
    EXPECT_FALSE(s.firstLayer.buttonRows[0][1].isAllCaps);
    EXPECT_EQ(s.firstLayer.overlayColor, "#350aab");
    EXPECT_TRUE(s.secondLayer.showCloseButton);
    EXPECT_EQ(s.variantName, "");

    std::vector<CmpServiceConsent> choice = Consents(false);
    // Index 6 follows the simulator's service order, so reordering that list means changing this
    // number.
    choice[6].status = true;  // attribution
    sdk->onDismiss({CmpUserInteraction::Granular, choice});
    EXPECT_TRUE(adapter->DidAttributionConsentSet() && adapter->GetAttributionConsentStatus());
    EXPECT_TRUE(adapter->DidCrashReportConsentSet());
    EXPECT_FALSE(adapter->GetCrashReportConsentStatus());
    EXPECT_EQ(bridge->CallsOf("setAdNetwork2GdprConsent")[0].args,
              std::vector<std::string>{"false"});
    // Unlike the first layer, a choice made here reports no dismissal event and stores no TC
    // string; just the decisions and the bridge calls change.
    EXPECT_TRUE(ReportsOf("cmp_popup_dismissed").empty());
    EXPECT_FALSE(Utils::IsFileExists(TarvelonConstants::TC_STRING));
}

// The simulator's own second layer: toggles per service, saved as granular.
TEST_F(TarvelonConsentPlatformManagerTest, SimulatorSecondLayerSavesTheToggles) {
    auto simulator = std::make_shared<ConsentPlatformSimulator>();
    adapter = std::make_shared<M>(simulator);
    adapter->ShowSecondLayer();
    engine::GameObject* banner = ConsentPlatformSimulator::Banner();
    ASSERT_NE(banner, nullptr);
    // The layer names each toggle object after its service's template id, which is how it is found
    // here.
    engine::GameObject* analytics = engine::GameObject::Find(M::kAnalyticsTemplate);
    ASSERT_NE(analytics, nullptr);
    // With no earlier choice the toggle starts off, so one click grants analytics. Attribution is
    // left untouched and is saved as refused, not as unanswered.
    analytics->GetComponent<engine::Toggle>()->Click();
    engine::GameObject::Find(ConsentPlatformSimulator::kSaveButton)
        ->GetComponent<engine::Button>()
        ->Click();
    EXPECT_TRUE(adapter->DidAnalyticsConsentSet() && adapter->GetAnalyticsConsentStatus());
    EXPECT_TRUE(adapter->DidAttributionConsentSet());
    EXPECT_FALSE(adapter->GetAttributionConsentStatus());
    EXPECT_TRUE(ReportsOf("cmp_popup_dismissed").empty());
}

}  // namespace
}  // namespace sdktest
