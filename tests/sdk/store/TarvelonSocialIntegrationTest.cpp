/*
 * Checks the social button feature from configuration to reward: the invitation text, which
 * buttons count as active, how the popup lays them out, and the single reward per network. Tests
 * write a button list into RemoteConfig as JSON text, then ask the integration directly or open
 * the popup and read its widgets. A reward takes two steps in order, a click that opens a page and
 * then an application focus event. URL history and focus listeners are static, so state can carry
 * from one step to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/OpenUrl.h"
#include "sdk/popups/PopupTestSupport.h"
#include "sdk/store/SocialButtonItem.h"
#include "sdk/store/SocialPopup.h"
#include "sdk/store/TarvelonSocialIntegration.h"

namespace sdktest {
namespace {

using nlohmann::json;
using S = TarvelonSocialIntegration;

json Button(const std::string& name, const std::string& url, bool active, int reward) {
    return {{"name", name}, {"url", url}, {"active", active}, {"reward", reward}};
}

class TarvelonSocialIntegrationTest : public PopupFixture {
protected:
    // The base fixture is set up first and torn down last, so the URL history is cleared and the
    // core object is made inside the environment it prepares.
    void SetUp() override {
        PopupFixture::SetUp();
        engine::OpenUrl::ClearHistory();
        engine::GameObject::Create("Core")->AddComponent<TarvelonCore>();
    }
    void TearDown() override {
        engine::OpenUrl::ClearHistory();
        PopupFixture::TearDown();
    }

    // The list goes in as serialized text under "buttons", so the integration has to parse it
    // itself in each test.
    static void Configure(const json& buttons) {
        RemoteConfig::GetInstance().SetValue(S::ConfigKey, json{{"buttons", buttons}}.dump());
    }

    // Keeps what a player would see: children without the item component or switched off are
    // skipped. Child order is kept, and the index checks on the result depend on it.
    std::vector<SocialButtonItem*> ItemsIn(engine::Transform* container) const {
        std::vector<SocialButtonItem*> items;
        for (engine::Transform* child : container->Children())
            if (auto* item = child->gameObject->GetComponent<SocialButtonItem>();
                item && child->gameObject->ActiveSelf())
                items.push_back(item);
        return items;
    }

    // The player leaves for a network's page and comes back.
    static void OpenAndReturn(SocialMediaType type) {
        // The click has to come before the focus event, because a focus event with no opened page
        // grants nothing.
        S::SocialButtonClick(type);
        Tarvelon::TriggerApplicationFocusTrue();
    }
};

// The expected values fit negative rewards counting as 0. {50, 50, -10} then reads as 50, 50, 0,
// which is not all the same, so the text says "up to 50". {0, -5} reads as 0, 0, which is all the
// same with a maximum of 0, so no coins are mentioned.
TEST_F(TarvelonSocialIntegrationTest, RewardSummaryChoosesTheInvitation) {
    const struct {
        const char* name;
        std::vector<int> rewards;
        int maxReward;
        bool allSame;
        const char* text;
    } cases[] = {
        {"mixed",
         {50, 50, -10},
         50,
         false,
         "Follow us for updates, giveaways, and up to 50 coins just for hopping on board."},
        {"equal",
         {30, 30},
         30,
         true,
         "Follow us for updates, giveaways, and 30 coins just for hopping on board."},
        {"none", {0, -5}, 0, true, "Follow us for updates and giveaways."},
        {"no buttons", {}, 0, true, "Follow us for updates and giveaways."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SocialButtonData> buttons;
        // Only the reward varies between these buttons, so nothing else can account for a
        // different text.
        for (int reward : c.rewards)
            buttons.push_back({"instagram", "https://i.example", true, reward});
        const S::RewardInfo info = S::GetRewardInfo(buttons);
        EXPECT_EQ(info.MaxReward, c.maxReward);
        EXPECT_EQ(info.AllSame, c.allSame);
        EXPECT_EQ(S::InvitationText(buttons), c.text);
    }
}

TEST_F(TarvelonSocialIntegrationTest, NothingIsSetUpBeforeTheFirstUse) {
    // Creating the core in SetUp adds no listener; the first call into the integration does. A
    // second listener would handle one return to the game twice.
    EXPECT_EQ(Tarvelon::OnApplicationFocusTrue.ListenerCount(), 0u);
    S::GetActiveButtons();
    EXPECT_EQ(Tarvelon::OnApplicationFocusTrue.ListenerCount(), 1u);
    S::GetActiveButtons();
    EXPECT_EQ(Tarvelon::OnApplicationFocusTrue.ListenerCount(), 1u) << "installed once";
}

TEST_F(TarvelonSocialIntegrationTest, ThreeButtonsOnTopAndTheFourthBelow) {
    // "facebook" in lower case still finds its network, while "Myspace" matches none and is
    // dropped. Of the four left, the first three in configured order fill the top container and
    // TikTok goes below. Their rewards 50, 0, 20 and 10 differ, hence "up to 50".
    Configure(json::array({Button("Instagram", "https://i.example", true, 50),
                           Button("facebook", "https://f.example", true, 0),
                           Button("Reddit", "https://r.example", true, 20),
                           Button("TikTok", "https://t.example", true, 10),
                           Button("Myspace", "https://m.example", true, 10)}));
    S::ShowSocialPopup();
    auto* popup = TarvelonPopupManager::Instance().CurrentPopup()->GetComponent<SocialPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_contentText->text,
              "Follow us for updates, giveaways, and up to 50 coins just for hopping on board.");
    const auto top = ItemsIn(popup->_topContainer.Get());
    const auto bottom = ItemsIn(popup->_bottomContainer.Get());
    ASSERT_EQ(top.size(), 3u);
    ASSERT_EQ(bottom.size(), 1u) << "an unknown network has no button";
    EXPECT_EQ(top[0]->_platform, SocialMediaType::Instagram);
    EXPECT_EQ(bottom[0]->_platform, SocialMediaType::TikTok);
    EXPECT_EQ(top[0]->_coinText->text, "+50");
    EXPECT_TRUE(top[0]->_coinIcon->gameObject->ActiveSelf());
    // A reward of 0 leaves the text empty and hides the icon, so the button promises nothing.
    EXPECT_EQ(top[1]->_coinText->text, "");
    EXPECT_FALSE(top[1]->_coinIcon->gameObject->ActiveSelf());
    EXPECT_NE(top[0]->_logo->sprite.find("Instagram"), std::string::npos);
    // The report joins the names as the configuration spells them, so "facebook" stays in lower
    // case, and it leaves out the unknown network.
    const auto shown = ReportsOf("quillo_socials_show_popup");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].parameters->stringVals.at(0).second, "Instagram,facebook,Reddit,TikTok");

    // A click opens the page and hides the promise.
    top[0]->_button->Click();
    EXPECT_EQ(engine::OpenUrl::History(), std::vector<std::string>{"https://i.example"});
    // No focus event has been raised yet, so the icon goes away at the click and not at the grant.
    EXPECT_FALSE(top[0]->_coinIcon->gameObject->ActiveSelf());
}

TEST_F(TarvelonSocialIntegrationTest, ANetworkWithoutAnAddressIsInactive) {
    // Each button fails in a different way: TikTok is switched on but has no address, Instagram
    // has an address but is switched off.
    Configure(
        json::array({Button("TikTok", "", true, 10), Button("instagram", "https://i", false, 5)}));
    EXPECT_TRUE(S::GetActiveButtons().empty());
    EXPECT_FALSE(S::IsSocialEnabled(SocialMediaType::TikTok));
    // The reward lookup asks only for the active flag, whereas IsSocialEnabled and
    // GetActiveButtons need an address as well.
    EXPECT_EQ(S::GetReward(SocialMediaType::TikTok), 10) << "active, with its reward";
    EXPECT_EQ(S::GetReward(SocialMediaType::Instagram), 0) << "inactive";
    EXPECT_EQ(S::GetUrl(SocialMediaType::Instagram), std::nullopt);
    // With no address the click opens nothing and is not reported, so the focus event that follows
    // has no reward to grant.
    OpenAndReturn(SocialMediaType::TikTok);
    EXPECT_TRUE(engine::OpenUrl::History().empty());
    EXPECT_TRUE(ReportsOf("quillo_socials_button_click").empty());
    EXPECT_TRUE(ReportsOf("quillo_socials_reward_grant").empty());

    // The popup still opens with an empty list. It then shows the text without coins and logs the
    // reason, so the capture has to start before it.
    engine::LogCapture log;
    S::ShowSocialPopup();
    EXPECT_EQ(TarvelonPopupManager::Instance()
                  .CurrentPopup()
                  ->GetComponent<SocialPopup>()
                  ->_contentText->text,
              "Follow us for updates and giveaways.");
    EXPECT_TRUE(log.Contains("No active social buttons found in config"));
}

TEST_F(TarvelonSocialIntegrationTest, EachNetworkRewardsOnceAndTheMarksSurviveARestart) {
    const json config = json::array({Button("Instagram", "https://i.example", true, 50),
                                     Button("Facebook", "https://f.example", true, 25)});
    Configure(config);
    std::vector<SocialMediaType> granted;
    S::OnSocialPopupRewardGrant.Subscribe([&](SocialMediaType type) { granted.push_back(type); });

    Tarvelon::TriggerApplicationFocusTrue();
    EXPECT_TRUE(granted.empty()) << "no page opened";
    OpenAndReturn(SocialMediaType::Instagram);
    // The first return used up the opened page, so a second focus event without a new click grants
    // nothing more.
    Tarvelon::TriggerApplicationFocusTrue();
    engine::LogCapture log;
    OpenAndReturn(SocialMediaType::Instagram);
    EXPECT_TRUE(log.Contains("Reward already received for Instagram"));
    OpenAndReturn(SocialMediaType::Facebook);
    EXPECT_EQ(granted, (std::vector<SocialMediaType>{SocialMediaType::Instagram,
                                                     SocialMediaType::Facebook}));
    const auto grants = ReportsOf("quillo_socials_reward_grant");
    ASSERT_EQ(grants.size(), 2u);
    EXPECT_EQ(grants[0].parameters->stringVals.at(0).second, "Instagram");
    EXPECT_EQ(grants[0].parameters->intVals.at(0).second, 50);
    // Three clicks but two grants: Instagram was clicked twice and Facebook once. A repeated click
    // is still reported, only its reward is refused.
    EXPECT_EQ(ReportsOf("quillo_socials_button_click").size(), 3u);

    // The integration's own state is reset along with the restart, so the marks checked below have
    // to come from what was stored. Templates and configuration are put back before the popup is
    // opened again.
    Restart();
    S::ResetForTests();
    RegisterPopupTemplates();
    Configure(config);
    EXPECT_TRUE(S::HasReceivedSocialReward(SocialMediaType::Instagram));
    EXPECT_TRUE(S::HasReceivedSocialReward(SocialMediaType::Facebook));
    EXPECT_FALSE(S::HasReceivedSocialReward(SocialMediaType::TikTok));
    S::ShowSocialPopup();
    auto* popup = TarvelonPopupManager::Instance().CurrentPopup()->GetComponent<SocialPopup>();
    const auto items = ItemsIn(popup->_topContainer.Get());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0]->_coinIcon->gameObject->ActiveSelf()) << "reward already taken";
    // The text follows the configured reward and stays "+50"; only the icon shows that the reward
    // was taken.
    EXPECT_EQ(items[0]->_coinText->text, "+50");
}

}  // namespace
}  // namespace sdktest
