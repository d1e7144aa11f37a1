/*
 * Exercises the offline, loading, error, alert and collectibles popups, including the native
 * dialogs that take over when a popup is switched off or its template is missing. Calls enter
 * through the SDK's public functions, the core, the storage manager or the popup manager, and the
 * result is read from the popup on screen or from the calls the fake bridge recorded. Remote
 * configuration decides between popup and native dialog. PopupUIConfig holds on to what it read,
 * so a switch made after a popup call needs a reset.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Time.h"
#include "platform/net/Reachability.h"
#include "sdk/FakeAndroidBridge.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/android/AndroidCallbacks.h"
#include "sdk/popups/AlertPopup.h"
#include "sdk/popups/CollectiblesPopup.h"
#include "sdk/popups/ErrorPopup.h"
#include "sdk/popups/LoadingPopup.h"
#include "sdk/popups/NetworkOfflinePopup.h"
#include "sdk/popups/PopupTestSupport.h"
#include "sdk/popups/PopupUIConfig.h"
#include "sdk/popups/PopupWidgets.h"
#include "sdk/store/TarvelonStorageManager.h"

namespace sdktest {
namespace {

using C = TarvelonConstants;

// A storage with a number of collectibles waiting, counting the claims.
class CountingStorage : public ITarvelonRemoteStorage {
public:
    // Sets how many collectibles wait at the start; the two storage requests below do nothing.
    explicit CountingStorage(int pending) : pending_(pending) {}
    void RequestRemoteStorage() override {}
    void SaveRemoteStorage() override {}
    void ReceiveCollectibleResponse() override {
        // Counts a claim even when nothing is pending, while the pending number stops at 0.
        // Starting from 2, the first claim leaves 1 and the second leaves 0.
        ++claims;
        if (pending_ > 0) --pending_;
    }
    int PendingCollectibleCount() const override { return pending_; }
    int claims = 0;

private:
    int pending_;
};

// A core on its own (not started) with the stand-in gates, a recording
// bridge, and the popups' templates.
class NoticeFixture : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        bridge = std::make_shared<FakeAndroidBridge>();
        TarvelonAndroid::SetControllerFactory([this] { return bridge; });
        core = engine::GameObject::Create("Core")->AddComponent<TarvelonCore>();
    }
    void TearDown() override {
        // Some tests freeze the time scale, which is global, so it is restored before the base
        // fixture tears down.
        engine::Time::timeScale = 1.0f;
        PopupFixture::TearDown();
    }

    // Writes a one-member object: SwitchOff("alert") stores {"alert": false}. If the popup
    // settings have already been read in the test, PopupUIConfig::ResetForTests must follow.
    static void SwitchOff(const std::string& member) {
        RemoteConfig::GetInstance().SetValue("popup_ui_config", "{\"" + member + "\": false}");
    }

    template <class T>
    T* OnScreen() const {
        // Goes through Instance(), so a test that checks for a missing host has to use Existing()
        // instead.
        engine::GameObject* popup = TarvelonPopupManager::Instance().CurrentPopup();
        return popup ? popup->GetComponent<T>() : nullptr;
    }

    std::shared_ptr<FakeAndroidBridge> bridge;
    TarvelonCore* core = nullptr;
};

class NetworkOfflinePopupTest : public NoticeFixture {};

TEST_F(NetworkOfflinePopupTest, TryAgainReplacesTheNoticeWhileOfflineAndResumesOnceOnline) {
    Tarvelon::ShowNetworkOfflineDialog();
    EXPECT_EQ(TarvelonPopupManager::PopupsShown(), 0) << "connected: no notice";

    engine::Reachability::Set(engine::NetworkReachability::NotReachable);
    Tarvelon::ShowNetworkOfflineDialog();
    // A Ref turns false once its object is destroyed, which lets the test see the replacement. A
    // plain pointer would just dangle.
    engine::Ref<NetworkOfflinePopup> first = OnScreen<NetworkOfflinePopup>();
    ASSERT_TRUE(first);
    EXPECT_EQ(
        first->contentText->text,
        "Looks like there's no internet connection.\nPlease check your connection and try again.");
    EXPECT_EQ(PopupWidgets::LabelOf(first->retryButton.Get())->text, "TRY AGAIN");
    EXPECT_TRUE(bridge->CallsOf("showNetworkOfflineDialog").empty());
    // The flag file holds the start time of the current session as text.
    const std::string session = std::to_string(core->GetCurrentSession().start_time);
    EXPECT_EQ(ReadRaw(C::OFFLINE_FLAG), session);

    // Removing the file makes the second write visible, since both writes have the same content.
    std::filesystem::remove(dir + "/" + C::OFFLINE_FLAG);
    Frame();
    // Tap returns the object it hit, which confirms that nothing lies over the button.
    EXPECT_EQ(Tap(first->retryButton.Get()), first->retryButton->gameObject);
    Frame();
    EXPECT_FALSE(first) << "replaced";
    engine::Ref<NetworkOfflinePopup> second = OnScreen<NetworkOfflinePopup>();
    ASSERT_TRUE(second);
    EXPECT_EQ(ReadRaw(C::OFFLINE_FLAG), session) << "written again";
    EXPECT_EQ(TarvelonPopupManager::PopupsShown(), 2);

    // A frozen game stands for the paused state; closing the notice must set the scale back to 1.
    engine::Time::timeScale = 0.0f;
    engine::Reachability::Set(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Tap(second->retryButton.Get());
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), std::nullopt);
    // The canvas is switched off together with its last popup, so no empty layer stays active.
    EXPECT_FALSE(TarvelonPopupManager::Instance().PopupCanvas()->gameObject->ActiveSelf());
    EXPECT_EQ(engine::Time::timeScale, 1.0f) << "the game resumes";
}

TEST_F(NetworkOfflinePopupTest, SwitchedOffTheNativeDialogShows) {
    SwitchOff("network_offline");
    engine::Reachability::Set(engine::NetworkReachability::NotReachable);
    // The native dialog has wording of its own, different from the popup's text.
    core->ShowNetworkOfflineDialog();
    ASSERT_EQ(bridge->CallsOf("showNetworkOfflineDialog").size(), 1u);
    EXPECT_EQ(bridge->CallsOf("showNetworkOfflineDialog")[0].args[0],
              "No internet connection.\nPlease check your internet settings.");
    EXPECT_EQ(TarvelonPopupManager::Existing(), nullptr) << "no host for a native dialog";
}

class LoadingPopupTest : public NoticeFixture {};

TEST_F(LoadingPopupTest, ClosesItselfOnlyAfterAPositiveTimeOut) {
    auto* stays = TarvelonPopupManager::Instance().ShowPopup<LoadingPopup>(PopupPaths::Loading);
    ASSERT_NE(stays, nullptr);
    // A time-out of 0 means no time-out: ten seconds later the popup is still up.
    stays->Initialize("Loading...", 0.0f);
    EXPECT_EQ(stays->loadingText->text, "Loading...");
    StepSeconds(10.0);
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::Loading);

    engine::LogCapture log;
    auto* closes = TarvelonPopupManager::Instance().ShowPopup<LoadingPopup>(PopupPaths::Loading);
    closes->Initialize("Loading...", 2.0f);
    engine::Time::timeScale = 0.0f;  // counts real time
    // At 1.9 seconds the 2-second limit has not been reached; another 0.2 makes 2.1 and the popup
    // must be gone. With the time scale at 0 a scaled clock would never get there.
    StepSeconds(1.9);
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::Loading);
    StepSeconds(0.2);
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), std::nullopt);
    EXPECT_TRUE(log.Contains("Auto-closing after 2 seconds"));
}

class ErrorPopupTest : public NoticeFixture {};

TEST_F(ErrorPopupTest, OkRunsTheActionAndCloses) {
    auto* popup = TarvelonPopupManager::Instance().ShowPopup<ErrorPopup>(PopupPaths::Error);
    ASSERT_NE(popup, nullptr);
    int oks = 0;
    // The content is cleaned before it is shown: the tab goes and both lines are trimmed, but the
    // line break stays. The button text is put in upper case.
    popup->Initialize("  Something went wrong.\t\n Please try again. ", "ok", [&] { ++oks; });
    EXPECT_EQ(popup->contentText->text, "Something went wrong.\nPlease try again.");
    EXPECT_EQ(PopupWidgets::LabelOf(popup->okButton.Get())->text, "OK");
    Frame();
    Tap(popup->okButton.Get());
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), std::nullopt);
}

class AlertPopupTest : public NoticeFixture {};

TEST_F(AlertPopupTest, ANullTitleShowsEmptyAndOkCloses) {
    Tarvelon::ShowAlertDialog(std::nullopt, "Hello\tthere");
    AlertPopup* popup = OnScreen<AlertPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->titleTexts.front()->text, "");
    // The tab is dropped without a blank in its place, so the two words run together.
    EXPECT_EQ(popup->contentText->text, "Hellothere");
    Frame();
    Tap(popup->okButton.Get());
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), std::nullopt);
    EXPECT_TRUE(bridge->CallsOf("showAlertDialog").empty());
}

TEST_F(AlertPopupTest, FallsBackToTheNativeDialog) {
    // Two ways lead to the native dialog: first the template is missing, then the popup is
    // switched off. The null message of the first call must arrive as an empty string.
    engine::Resources::Remove(PopupPaths::Alert);
    engine::LogCapture log;
    Tarvelon::ShowAlertDialog("Title", std::nullopt);
    EXPECT_TRUE(log.Contains("Failed to show AlertPopup; falling back to native"));
    SwitchOff("alert");
    // Makes the settings be read again; the first alert has already used them.
    PopupUIConfig::ResetForTests();
    Tarvelon::ShowAlertDialog("Second", "m");
    const auto calls = bridge->CallsOf("showAlertDialog");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"Title", ""}));
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"Second", "m"}));
}

class CollectiblesPopupTest : public NoticeFixture {};

TEST_F(CollectiblesPopupTest, StaysWhileMoreArePendingAndClaimsThroughTheCore) {
    auto storage = std::make_unique<CountingStorage>(2);
    // Ownership moves to the core on the next line, so a plain pointer is kept for reading the
    // counter. It is valid as long as the core keeps this storage.
    CountingStorage* counting = storage.get();
    core->SetStorage(std::move(storage));
    TarvelonStorageManager::GetInstance().ShowCollectiblePopUpView("You got\t 100 coins", "Claim");
    CollectiblesPopup* popup = OnScreen<CollectiblesPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->contentText->text, "You got 100 coins");
    EXPECT_EQ(PopupWidgets::LabelOf(popup->confirmButton.Get())->text, "Claim") << "as it arrives";
    Frame();
    Tap(popup->confirmButton.Get());
    EXPECT_EQ(counting->claims, 1);
    EXPECT_EQ(ReportsOf("collectible_claimed").size(), 1u);
    EXPECT_EQ(ReportsOf("collectible_claimed")[0].level, -1);
    // Two were pending and one has been claimed, so the popup has a reason to stay.
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::Collectibles) << "one more pending";
    // The same popup is tapped again without being filled anew, and this second confirm must not
    // claim.
    Tap(popup->confirmButton.Get());
    EXPECT_EQ(counting->claims, 1) << "a confirm counts once";

    // The native path claims by name.
    EXPECT_TRUE(AndroidCallbacks::Dispatch("ReceiveCollectibleResponse", "OK"));
    EXPECT_EQ(counting->claims, 2);
    EXPECT_EQ(core->PendingCollectibleCount(), 0);
}

// A save model of one counter.
struct CoinsModel : ITarvelonStorage {
    nlohmann::json doc = {{"coins", 1}};
    nlohmann::json ToJson() const override { return doc; }
    // Merges the incoming keys into the document and keeps those that are not mentioned.
    void FromJson(const nlohmann::json& from) override { doc.update(from); }
};

TEST_F(CollectiblesPopupTest, WithAutoClaimThePopupStaysUntilTheLastConfirm) {
    TarvelonSettings settings = SettingsFor(backend.server.BaseUrl());
    // Points the live operations address at the loopback server too, so the collectibles are
    // requested from the test's own backend.
    settings.liveOpsRoot = backend.server.BaseUrl();
    TarvelonSettings::Set(settings);
    nlohmann::json collectibles = nlohmann::json::array();
    // Gift 1 is worth 10 coins and gift 2 is worth 20. The amounts differ so that the totals show
    // which gift was applied.
    for (int id : {1, 2})
        collectibles.push_back({{"id", id},
                                {"message", "Gift " + std::to_string(id)},
                                {"button_name", "Take"},
                                {"payload", {{{"key", "coins"}, {"value", 10 * id}}}}});
    // This core never started, so it signs nothing: the route takes any request.
    backend.server.Route("", "/api/v2/collectibles", test::ScriptedResponse::Ok(collectibles.dump()));
    core->SetStorage(TarvelonStorageManager::CreateSlot());
    TarvelonStorageManager::GetInstance().RequestStorage();
    // The list arrives over the loopback server, so both gifts must be pending before LoadStorage
    // starts claiming.
    ASSERT_TRUE(StepUntil([] { return Tarvelon::GetPendingCollectiblesCount() == 2; }));

    auto model = std::make_shared<CoinsModel>();
    Tarvelon::LoadStorage(model, /*autoClaim=*/true);
    CollectiblesPopup* popup = OnScreen<CollectiblesPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->contentText->text, "Gift 1");
    Frame();
    Tap(popup->confirmButton.Get());
    // Fetched again after the tap because the earlier pointer may belong to a popup that has been
    // replaced.
    popup = OnScreen<CollectiblesPopup>();
    ASSERT_NE(popup, nullptr) << "one more pending";
    EXPECT_EQ(popup->contentText->text, "Gift 2");
    // The value is added, not set: 1 + 10 gives 11, and the second gift brings it to 11 + 20 = 31.
    EXPECT_EQ(model->doc.at("coins"), 11);
    Frame();
    Tap(popup->confirmButton.Get());
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), std::nullopt) << "the last one confirmed";
    EXPECT_EQ(model->doc.at("coins"), 31);
    EXPECT_FALSE(Tarvelon::HasPendingCollectibles());
    EXPECT_EQ(ReportsOf("collectible_claimed").size(), 2u);
    for (const char* claim : {"/api/v2/collectibles/1/claim", "/api/v2/collectibles/2/claim"})
        EXPECT_TRUE(StepUntil([&] { return backend.RequestsTo(claim).size() == 1; })) << claim;
    // The list was requested once in total, so claiming does not ask for it again.
    EXPECT_EQ(backend.RequestsTo("/api/v2/collectibles").size(), 1u);
}

TEST_F(CollectiblesPopupTest, WithoutStorageConfirmCloses) {
    TarvelonStorageManager::GetInstance().ShowCollectiblePopUpView("m", "OK");
    CollectiblesPopup* popup = OnScreen<CollectiblesPopup>();
    ASSERT_NE(popup, nullptr);
    Frame();
    // With no storage set nothing can be pending, so a single confirm closes the popup.
    Tap(popup->confirmButton.Get());
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), std::nullopt);
    SwitchOff("collectibles");
    PopupUIConfig::ResetForTests();
    TarvelonStorageManager::GetInstance().ShowCollectiblePopUpView("m", "OK");
    EXPECT_EQ(bridge->CallsOf("showCollectibleDialog").size(), 1u);
}

}  // namespace
}  // namespace sdktest
