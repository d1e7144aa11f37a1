/*
 * Drives the settings popup, the in-game settings panel and the public calls that open them, and
 * checks what their buttons lead to: a web page, the clipboard, a privacy question, a data request
 * or a callback. The popup tests build the popup straight from a list of actions and press the
 * spawned buttons in that order. The view test starts the SDK instead, with a scripted backend and
 * a bridge double, and follows the content from the settings request to the popup or the native
 * view.
 */
#include "sdk/popups/SettingsPopup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Preferences.h"
#include "platform/net/OpenUrl.h"
#include "sdk/AdapterDoubles.h"
#include "sdk/compliance/CcpaPopup.h"
#include "sdk/compliance/ComplianceTestSupport.h"
#include "sdk/compliance/GdprPopup.h"
#include "sdk/popups/InGameSettingsPopup.h"
#include "sdk/popups/LoadingPopup.h"
#include "sdk/popups/PopupUIConfig.h"
#include "sdk/popups/PopupWidgets.h"

namespace sdktest {
namespace {

using C = TarvelonConstants;

class ReadyConsentPlatform : public NullConsentPlatform {
public:
    std::string AdapterName() const override { return "ReadyConsentPlatform"; }
    bool GetIsCmpInitialized() const override { return true; }
    void ShowSecondLayer() override { ++secondLayers; }
    int secondLayers = 0;
};

SettingsActionResponse Action(const char* title, const char* kind, const std::string& payload) {
    SettingsActionResponse action;
    action.title = title;
    action.action = kind;
    action.payload = payload;
    return action;
}

// The settings popups on a core that is not started (its requests wait in
// the held queue).
class SettingsPopupTest : public ComplianceFixture {
protected:
    void SetUp() override {
        ComplianceFixture::SetUp();
        core = engine::GameObject::Create("Core")->AddComponent<TarvelonCore>();
        // The URL history and the clipboard belong to the engine and not to the fixture, so they
        // are emptied here; the tests compare the full history and the copy count.
        engine::OpenUrl::ClearHistory();
        engine::Clipboard::Clear();
    }

    SettingsPopup* ShowSettings(const std::vector<SettingsActionResponse>& actions,
                                const std::string& id = "player-7", bool cmp = false) {
        SettingsResponse settings;
        settings.actions = actions;
        auto* popup =
            TarvelonPopupManager::Instance().ShowPopup<SettingsPopup>(PopupPaths::Settings);
        // The popup gets a pointer to a local that ends with this call, so it must take what it
        // needs inside Initialize. The callback captures the fixture and counts presses of the
        // consent button.
        popup->Initialize(&settings, id, cmp, [this] { ++cmpClicks; });
        return popup;
    }

    // Gives the button texts in the order of spawning, which is the order of the actions.
    static std::vector<std::string> Labels(const SettingsPopup& popup) {
        std::vector<std::string> labels;
        for (const auto& button : popup.spawnedButtons)
            labels.push_back(PopupWidgets::LabelOf(button->GetComponent<engine::Button>())->text);
        return labels;
    }

    // at() throws on an index without a button, where [] would read past the end.
    static engine::Button* Spawned(const SettingsPopup& popup, std::size_t i) {
        return popup.spawnedButtons.at(i)->GetComponent<engine::Button>();
    }

    TarvelonCore* core = nullptr;
    int cmpClicks = 0;
};

// With no actions, the cmp flag alone brings in a single button. An action without a title still
// gets its button, under a fallback label.
TEST_F(SettingsPopupTest, EmptyActionsWithAReadyConsentPlatformShowOnlyConsentSettings) {
    SettingsPopup* popup = ShowSettings({}, "player-7", true);
    EXPECT_EQ(Labels(*popup), std::vector<std::string>{"Consent Settings"});
    Press(Spawned(*popup, 0));
    EXPECT_EQ(cmpClicks, 1);

    SettingsActionResponse untitled;
    untitled.action = "URL";
    popup = ShowSettings({untitled}, "player-7", false);
    EXPECT_EQ(Labels(*popup), std::vector<std::string>{"Unknown Action"});
}

// Four clicks open one page. The action kind is matched in either case, the javascript: address is
// turned down, and a payload without a url or one that is not JSON does nothing. The settings
// popup stays open through it all.
TEST_F(SettingsPopupTest, UrlActionsOpenWebPagesOnly) {
    // The second payload contains a bracket followed by a quote, which would end a plain raw
    // string early; hence the j delimiter.
    SettingsPopup* popup =
        ShowSettings({Action("Privacy", "url", R"({"url":"https://p.example"})"),
                      Action("Script", "URL", R"j({"url":"javascript:x()"})j"),
                      Action("Empty", "URL", R"({})"), Action("Broken", "URL", "not json")});
    for (std::size_t i = 0; i < 4; ++i) Spawned(*popup, i)->Click();
    EXPECT_EQ(engine::OpenUrl::History(), std::vector<std::string>{"https://p.example"});
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::Settings);
}

TEST_F(SettingsPopupTest, TheIdIsCopiedOnlyWhenThereIsOne) {
    SettingsPopup* popup = ShowSettings({}, "");
    EXPECT_FALSE(popup->tarvelonIdButton->gameObject->ActiveSelf());
    // Called directly, past the hidden button: the method itself must refuse an empty id, leaving
    // the clipboard and the feedback text untouched.
    popup->CopyTarvelonId();
    EXPECT_EQ(engine::Clipboard::CopyCount(), 0);
    EXPECT_FALSE(popup->copyFeedbackText->gameObject->ActiveSelf());

    popup = ShowSettings({}, "player-7");
    EXPECT_EQ(popup->tarvelonIdText->text, "player-7");
    Press(popup->tarvelonIdButton.Get());
    EXPECT_EQ(engine::Clipboard::GetText(), "player-7");
    EXPECT_TRUE(popup->copyFeedbackText->gameObject->ActiveSelf());
    EXPECT_EQ(popup->copyFeedbackText->text, "Copied!");
    // The feedback is only temporary: visible right after the press, gone by 1.6 seconds.
    StepSeconds(1.6);
    EXPECT_FALSE(popup->copyFeedbackText->gameObject->ActiveSelf());
}

// Follows two privacy actions from the settings button through the question to the stored answer
// and the request that reports it. The CCPA popup is accepted and the GDPR one declined, so both
// outcomes are covered.
TEST_F(SettingsPopupTest, PrivacyActionsAskAgainAndSendTheAnswer) {
    const std::string payload =
        R"({"title":"Privacy","content":" Share? {{privacy}} ","privacy_policy_text":"Policy",
            "privacy_policy_url":"https://p.example","agree_text_action_button":"Yes",
            "decline_text_action_button":"No","consent_text_action_button":"Later"})";
    SettingsPopup* popup = ShowSettings(
        {Action("US privacy", "CCPA", payload), Action("EU ads", "gdpr_ad_consent", payload)});
    Spawned(*popup, 0)->Click();
    // The click replaces the settings popup, so a frame passes before the question is looked up.
    Frame();
    ASSERT_NE(OnScreen<CcpaPopup>(), nullptr);
    Press(OnScreen<CcpaPopup>()->submitButton.Get());
    EXPECT_EQ(TarvelonComplianceManager::LastCcpaAccepted(), true);
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), std::nullopt);

    // The first settings popup is gone, as nothing was left on screen after the answer, so the
    // second question needs a new one.
    popup = ShowSettings({Action("EU ads", "gdpr_ad_consent", payload)});
    Spawned(*popup, 0)->Click();
    Frame();
    ASSERT_NE(OnScreen<GdprPopup>(), nullptr);
    // The payload's consent_text_action_button is "Later"; the popup puts it on the cancel button
    // in capitals.
    EXPECT_EQ(PopupWidgets::LabelOf(OnScreen<GdprPopup>()->cancelButton.Get())->text, "LATER");
    Press(OnScreen<GdprPopup>()->declineButton.Get());
    EXPECT_EQ(TarvelonComplianceManager::LastGdprAccepted(), false);
    // The cast gives null, and the test stops, if the core uses another kind of queue. The held
    // requests must stand in the order of the answers, CCPA before GDPR.
    const auto* held = dynamic_cast<HeldRequestQueue*>(&core->RequestQueue());
    ASSERT_NE(held, nullptr);
    std::vector<std::string> paths;
    for (const auto& request : held->held) paths.push_back(request.url);
    EXPECT_EQ(paths,
              (std::vector<std::string>{C::ApiUrl(C::CCPA_STATUS), C::ApiUrl(C::GDPR_STATUS)}));
}

// This kind of action works with an empty payload, and the loading popup takes the place of the
// settings within the click itself.
TEST_F(SettingsPopupTest, DataRequestActionClosesAndAsks) {
    SettingsPopup* popup = ShowSettings({Action("My data", "DATA_REQUEST", "")});
    Spawned(*popup, 0)->Click();
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::Loading);
}

// The views of a started SDK, whose requests are signed.
class SettingsViewTest : public ComplianceFixture {};

// The same public call is made twice: first with the SDK popups on, where the content ends up in a
// SettingsPopup, then with them switched off, where it goes over the bridge to the native view.
TEST_F(SettingsViewTest, ContentComesFromTheBackendOrTheNativeView) {
    // The payload is JSON text inside JSON, so its quotes are escaped once more.
    backend.Route(C::SETTINGS,
                  test::ScriptedResponse::Ok(R"({"actions":[{"title":"Privacy","action":"URL",
                      "payload":"{\"url\":\"https://p.example\"}"}]})"));
    StartWith(Gates(""));
    ASSERT_TRUE(StepUntil(SdkReady));
    Tarvelon::ShowSettingsView();
    // The loading popup is up as soon as the call returns; the settings replace it some steps
    // later, once the backend has answered.
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::Loading);
    ASSERT_TRUE(StepUntil([] { return OnScreen<SettingsPopup>() != nullptr; }));
    EXPECT_EQ(OnScreen<SettingsPopup>()->spawnedButtons.size(), 1u);
    EXPECT_EQ(OnScreen<SettingsPopup>()->tarvelonIdText->text, "u");
    ASSERT_EQ(backend.RequestsTo(C::SETTINGS).size(), 1u);
    EXPECT_EQ(RecordOf(backend.RequestsTo(C::SETTINGS)[0]).at("user_id"), "u");

    PopupWidgets::CloseCurrentPopup();
    // An empty object switches the SDK popups off. The config was already read for the first view,
    // so it would miss the change without the reset.
    RemoteConfig::GetInstance().SetValue("popup_ui_config", "{}");
    PopupUIConfig::ResetForTests();
    Tarvelon::ShowSettingsView();
    // The bridge is called twice for one view: LOADING with empty content, then CONTENT, whose
    // second argument carries the backend's actions.
    ASSERT_TRUE(StepUntil([&] { return bridge->CallsOf("showSettingsView").size() == 2; }));
    const auto views = bridge->CallsOf("showSettingsView");
    EXPECT_EQ(views[0].args, (std::vector<std::string>{"LOADING", "", "false", "u"}));
    EXPECT_EQ(views[1].args[0], "CONTENT");
    EXPECT_NE(views[1].args[1].find("https://p.example"), std::string::npos);
}

class InGameSettingsPopupTest : public SettingsPopupTest {};

// The restore and support buttons are hidden because their callbacks are null.
TEST_F(InGameSettingsPopupTest, TogglesAndOptionalButtons) {
    std::vector<std::string> heard;
    Tarvelon::ShowInGameSettingsPopup(
        [&](bool on) { heard.push_back(std::string("vibration ") + (on ? "on" : "off")); },
        [&](bool on) { heard.push_back(std::string("sound ") + (on ? "on" : "off")); }, nullptr,
        nullptr);
    auto* panel = OnScreen<InGameSettingsPopup>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->chatButtonObj->ActiveSelf()) << "chat is off by default";
    EXPECT_FALSE(panel->restorePurchasesButton->gameObject->ActiveSelf());
    EXPECT_FALSE(panel->supportButton->gameObject->ActiveSelf());
    EXPECT_TRUE(panel->soundToggle->IsOn());
    // Sound is pressed first although its callback is passed second, so the order in heard shows
    // that each toggle reaches its own callback.
    Press(panel->soundToggle.Get());
    Press(panel->vibrationToggle.Get());
    EXPECT_EQ(heard, (std::vector<std::string>{"sound off", "vibration off"}));
    EXPECT_FALSE(Tarvelon::IsInGameSoundEnabled());
    // The fallback is 1, so a 0 can only come from a value stored by the press.
    EXPECT_EQ(engine::Preferences::GetInt(InGameSettingsPopup::VibrationPrefsKey, 1), 0);
    EXPECT_EQ(panel->soundIcon->sprite, panel->soundOffSprite);

    Press(panel->legalTermsButton.Get());
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::Loading) << "the settings view";
}

}  // namespace
}  // namespace sdktest
