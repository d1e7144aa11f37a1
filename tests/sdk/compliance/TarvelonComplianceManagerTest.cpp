/*
 * Runs the compliance gates from the open answer to the player's response and on to the loaded
 * game scene. Most tests build an answer with Gates, start the scene with StartWith, press the
 * popup on screen and then check three results: the next popup, the records posted to the backend
 * and the active scene index. Posting takes further frames, so tests wait with StepUntil before
 * they read a record. Tests with several runs call RestartRun between them, since SDK state would
 * otherwise carry over.
 */
#include "sdk/compliance/TarvelonComplianceManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Resources.h"
#include "sdk/compliance/BlockedPopup.h"
#include "sdk/compliance/CcpaPopup.h"
#include "sdk/compliance/ComplianceTestSupport.h"
#include "sdk/compliance/GdprPopup.h"
#include "sdk/compliance/PINPopup.h"
#include "sdk/compliance/TOSPopup.h"
#include "sdk/compliance/VPPAPopup.h"
#include "sdk/events/VersionCheckUtils.h"
#include "sdk/popups/ErrorPopup.h"

namespace sdktest {
namespace {

using C = TarvelonConstants;

// Pieces compare as numbers: in "1.10" against "1.9" the second piece decides, 10 > 9, so the
// result is 1, where comparing text would give -1. A missing piece or one that is no number counts
// as 0, so "1.2" equals "1.2.0" and "1.x" equals "1.0". An empty version on either side gives 0.
TEST(VersionCheckUtilsTest, ComparesPieceByPiece) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const std::vector<Case> cases = {
        {"1.9.9", "2.0", -1}, {"2.0.0", "2.0", 0}, {"1.5_internal", "1.5", 0},
        {"1.10", "1.9", 1},   {"", "2.0", 0},      {"2.0", "", 0},
        {"1.2", "1.2.0", 0},  {"1.x", "1.0", 0},   {"1.4_internal.2", "1.4.3", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(VersionCheckUtils::CompareVersions(c.a, c.b), c.expected);
    }
}

class TarvelonComplianceManagerTest : public ComplianceFixture {
protected:
    // The gate table changes the application version, which is set through a static call, so it is
    // put back for the tests that follow.
    void TearDown() override {
        engine::Application::SetVersion("1.0.0");
        ComplianceFixture::TearDown();
    }
};

// Which gate the open answer stops at, before the player answers anything.
TEST_F(TarvelonComplianceManagerTest, GatesRunInOrderFromTheOpenAnswer) {
    struct Case {
        const char* name;
        GateAnswer answer;
        const char* appVersion;
        // Empty when no popup may be on screen.
        std::optional<PopupType> shown;
        bool ready;       // start-up reached its end
        bool loads;       // the boot scene loads without an answer
        int openResults;  // the loader's open callback
    };
    // Force update and blocked win over terms and stop start-up altogether. Terms and VPPA let
    // start-up finish but hold the scene. They differ in the open callback: it has already run
    // while the terms wait, but not while VPPA waits. Version 1.9.9 is below 2.0 and is stopped,
    // while 2.0.0 equals 2.0 and passes.
    const std::vector<Case> cases = {
        {"force update alone", Gates("min=2.0 tos"), "1.9.9", PopupType::ForceUpdate, false, false,
         0},
        {"version met", Gates("min=2.0"), "2.0.0", std::nullopt, true, true, 1},
        {"blocked with terms", Gates("blocked tos"), "1.0.0", PopupType::Blocked, false, false, 0},
        {"terms", Gates("tos"), "1.0.0", PopupType::Tos, true, false, 1},
        {"vppa without terms", Gates("vppa"), "1.0.0", PopupType::Vppa, true, false, 0},
        {"vppa switched off", Gates("vppa show_vppa=false"), "1.0.0", std::nullopt, true, true, 1},
        {"no compliance", Gates(""), "1.0.0", std::nullopt, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Application::SetVersion(c.appVersion);
        int openResults = 0;
        // Subscribed before the start so that a callback raised while the answer is handled is
        // counted too.
        TarvelonCore::onOpen.Subscribe([&](const OnOpenResult&) { ++openResults; });
        StartWith(c.answer);
        // One second is past the half-second minimum load time, so a scene index still at 0 means
        // that the gate holds the load, not that time was short.
        StepSeconds(1.0);
        EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), c.shown);
        // The total count catches a second notice that was shown and replaced, which the check of
        // the current popup would miss.
        EXPECT_EQ(TarvelonPopupManager::PopupsShown(), c.shown ? 1 : 0) << "one notice only";
        EXPECT_EQ(SdkReady(), c.ready);
        EXPECT_EQ(ActiveBuildIndex(), c.loads ? 1 : 0);
        EXPECT_EQ(openResults, c.openResults);
        if (!c.ready) {
            EXPECT_TRUE(ReportsOf("pubsdk_status").empty()) << "start-up stopped";
            // The count is read from the concrete queue type, so the reference is cast down and
            // checked before use.
            const auto* queue =
                dynamic_cast<TarvelonRequestQueue*>(&TarvelonCore::Instance()->RequestQueue());
            ASSERT_NE(queue, nullptr);
            EXPECT_EQ(queue->DeliveredCount(), 0u) << "nothing is sent";
        }
        if (c.shown == PopupType::ForceUpdate) {
            const auto seen = ReportsOf("force_update_seen");
            ASSERT_EQ(seen.size(), 1u);
            // The report carries the version the app has, 1.9.9, and not the required 2.0.
            EXPECT_EQ(seen[0].parameters->stringVals.at(0),
                      (std::pair<std::string, std::string>{"version_seen", "1.9.9"}));
        }
        EXPECT_TRUE(bridge->CallsOf("showConsent").empty());
        // The next row needs an SDK that has not started; popup and callback counts are expected
        // to begin at zero again.
        RestartRun();
    }
}

TEST_F(TarvelonComplianceManagerTest, TermsAcceptIsPostedSignedAndLoadsTheGame) {
    StartWith(Gates("tos ccpa"));
    // The terms popup does not hold back start-up, so the SDK gets ready while the notice still
    // waits for an answer.
    ASSERT_TRUE(StepUntil(SdkReady));
    EXPECT_TRUE(backend.RequestsTo(C::TOS_ACCEPT).empty()) << "not before the tap";
    Press(OnScreen<TOSPopup>()->acceptButton.Get());
    EXPECT_TRUE(TarvelonComplianceManager::TermsAccepted());
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::Ccpa) << "next, the US privacy";
    ASSERT_TRUE(StepUntil([&] { return !backend.RequestsTo(C::TOS_ACCEPT).empty(); }));
    EXPECT_EQ(Posted(C::TOS_ACCEPT)[0].at("user_id"), "u");
    EXPECT_EQ(backend.badSignatures, 0);
    // Just over the 0.5 second minimum that OpenAnswer sets for loading the game scene.
    StepSeconds(0.6);
    EXPECT_EQ(ActiveBuildIndex(), 1);
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::Ccpa) << "it outlives the scene";

    std::vector<bool> heard;
    TarvelonComplianceManager::OnCCPAStateChangeEvent.Subscribe(
        [&](bool accepted) { heard.push_back(accepted); });
    // Submitting without touching the checkbox counts as accepting. The listener must be in place
    // before this press, as the event is checked right after it.
    Press(OnScreen<CcpaPopup>()->submitButton.Get());
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), std::nullopt);
    EXPECT_EQ(heard, std::vector<bool>{true}) << "the checkbox starts ticked";
    EXPECT_EQ(TarvelonComplianceManager::LastCcpaAccepted(), true);
    ASSERT_TRUE(StepUntil([&] { return !backend.RequestsTo(C::CCPA_STATUS).empty(); }));
    EXPECT_EQ(Posted(C::CCPA_STATUS)[0].at("accepted"), true);
}

TEST_F(TarvelonComplianceManagerTest, WithCcpaAndGdprTheGdprPopupIsLeftOnScreen) {
    StartWith(Gates("tos ccpa gdpr"));
    Press(OnScreen<TOSPopup>()->acceptButton.Get());
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::Gdpr);
    // Terms, CCPA and GDPR make three. The CCPA popup was shown and then replaced without an
    // answer, so no CCPA choice is recorded below.
    EXPECT_EQ(TarvelonPopupManager::PopupsShown(), 3);
    StepSeconds(0.6);
    EXPECT_EQ(ActiveBuildIndex(), 1);
    EXPECT_EQ(TarvelonComplianceManager::LastCcpaAccepted(), std::nullopt);
}

TEST_F(TarvelonComplianceManagerTest, VppaAcceptEndsTheConsentAndLoadsTheGame) {
    StartWith(Gates("vppa"));
    // Longer than the minimum load time, which shows that the VPPA notice itself keeps the boot
    // scene active. After the accept a tenth of a second is enough, because the minimum has
    // already passed.
    StepSeconds(1.0);
    EXPECT_EQ(ActiveBuildIndex(), 0);
    Press(OnScreen<VPPAPopup>()->acceptButton.Get());
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), std::nullopt);
    StepSeconds(0.1);
    EXPECT_EQ(ActiveBuildIndex(), 1);
    ASSERT_TRUE(StepUntil([&] { return !backend.RequestsTo(C::VPPA_ACCEPT).empty(); }));
    EXPECT_EQ(Posted(C::VPPA_ACCEPT)[0].at("user_id"), "u");
}

TEST_F(TarvelonComplianceManagerTest, NativeDeclineIsQueuedAndRaised) {
    StartWith(Gates(""));
    ASSERT_TRUE(StepUntil(SdkReady));
    std::vector<bool> heard;
    TarvelonComplianceManager::OnCCPAStateChangeEvent.Subscribe(
        [&](bool accepted) { heard.push_back(accepted); });
    EXPECT_TRUE(FakeAndroidBridge::Deliver("UserConsentAction", "PERSONALIZED_ADS_DECLINE"));
    // Delivery succeeds for an unknown action as well, but raises no event: the list below holds a
    // single false, from the decline before it.
    EXPECT_TRUE(FakeAndroidBridge::Deliver("UserConsentAction", "SOMETHING_ELSE"));
    EXPECT_EQ(heard, std::vector<bool>{false});
    ASSERT_TRUE(StepUntil([&] { return !backend.RequestsTo(C::CCPA_STATUS).empty(); }));
    EXPECT_EQ(Posted(C::CCPA_STATUS)[0].at("accepted"), false);
    EXPECT_TRUE(backend.RequestsTo(C::GDPR_STATUS).empty());
}

// Native dialogs when switched off, and when the host cannot show the popup.
TEST_F(TarvelonComplianceManagerTest, NativeDialogsStandInForPopups) {
    // StartWith is not used here because the terms template has to go after the scene has loaded
    // and before the open answer is served.
    LoadFirstScene();
    engine::Resources::Remove(PopupPaths::Tos);
    backend.Route(C::OPEN, test::ScriptedResponse::Ok(OpenAnswer(Gates("tos"))));
    ASSERT_TRUE(StepUntil(SdkReady));
    const auto terms = bridge->CallsOf("showConsent");
    ASSERT_EQ(terms.size(), 1u) << "a missing template falls back to native";
    EXPECT_EQ(terms[0].args[0], "TOS");
    EXPECT_EQ(terms[0].args[2], "Agree to Terms");
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), std::nullopt);
    RestartRun();

    // The configuration is a singleton, so values from the first run are cleared before the second
    // one.
    RemoteConfig::GetInstance().Clear();
    // An empty popup_ui_config object is enough to send the blocked notice to the native dialog,
    // although its template is still there.
    StartWith(Gates("blocked popup_ui_config={}"));
    const auto blocked = bridge->CallsOf("showBlockedDialog");
    ASSERT_EQ(blocked.size(), 1u);
    EXPECT_EQ(blocked[0].args, (std::vector<std::string>{"Blocked", "You are blocked.",
                                                         "Contact us.", "Delete request"}));
}

TEST_F(TarvelonComplianceManagerTest, DeleteRequestCancelAsksAgainAndEndsInTheGame) {
    // The second answer brings a new user id and a terms notice with its own text, "Again", so the
    // checks below can tell it from the first open answer. It is routed before the start, ready
    // for the request that the button triggers.
    backend.Route(C::USER, test::ScriptedResponse::Ok(nlohmann::json{
                               {"user_id", "u2"}, {"compliance", {{"tos", Notice(true, "Again")}}}}
                                                          .dump()));
    StartWith(Gates("blocked"));
    Press(OnScreen<BlockedPopup>()->actionButton.Get());
    ASSERT_TRUE(StepUntil([] { return OnScreen<TOSPopup>() != nullptr; }));
    EXPECT_EQ(TarvelonCore::Instance()->userId, "u2");
    EXPECT_EQ(OnScreen<TOSPopup>()->contentText->text, "Again");
    Press(OnScreen<TOSPopup>()->acceptButton.Get());
    StepSeconds(0.6);
    EXPECT_EQ(ActiveBuildIndex(), 1);
}

TEST_F(TarvelonComplianceManagerTest, DataRequestShowsTheAnswerOrAnError) {
    struct Case {
        const char* name;
        test::ScriptedResponse answer;
        bool pin;
    };
    // A successful response with an empty body is treated like the server error: both must end in
    // the same error popup. In the first row {{datarequest}} is replaced by a link built from the
    // text and address beside it.
    const std::vector<Case> cases = {
        {"with data", test::ScriptedResponse::Ok(R"({"content":"Your PIN is 1234 {{datarequest}}",
            "data_request_text":"here","data_request_url":"https://data.example"})"),
         true},
        {"without data", test::ScriptedResponse::Ok(""), false},
        {"server error", test::ScriptedResponse::Status(500, "down"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.Route(C::GDPR_PIN, c.answer);
        // Requests from earlier passes remain in the backend, so the check is relative: the third
        // pass starts at 2 and expects 3. For the same reason the record is read from the back of
        // the list.
        const std::size_t pinsBefore = backend.RequestsTo(C::GDPR_PIN).size();
        StartWith(Gates(""));
        ASSERT_TRUE(StepUntil(SdkReady));
        TarvelonCore::Instance()->UserConsentAction("CALL_DATA_REQUEST");
        EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::Loading);
        // The loading popup covers the wait for the backend, and its disappearance is the signal
        // that the answer has been handled.
        ASSERT_TRUE(
            StepUntil([] { return TarvelonPopupManager::PopupOnScreen() != PopupType::Loading; }));
        ASSERT_EQ(backend.RequestsTo(C::GDPR_PIN).size(), pinsBefore + 1);
        EXPECT_EQ(Posted(C::GDPR_PIN).back().at("user_id"), "u");
        if (c.pin) {
            ASSERT_NE(OnScreen<PINPopup>(), nullptr);
            EXPECT_NE(OnScreen<PINPopup>()->contentText->text.find("https://data.example"),
                      std::string::npos);
            Press(OnScreen<PINPopup>()->backButton.Get());
        } else {
            ASSERT_NE(OnScreen<ErrorPopup>(), nullptr);
            EXPECT_EQ(OnScreen<ErrorPopup>()->contentText->text,
                      "Something went wrong.\nPlease try again.");
            Press(OnScreen<ErrorPopup>()->okButton.Get());
        }
        EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), std::nullopt);
        RestartRun();
    }
}

}  // namespace
}  // namespace sdktest
