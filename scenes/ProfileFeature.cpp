/*
 * Builds the profile, flag choice and leaderboard panels on the HUD and connects them to a
 * ProfileManager and a LeaderboardManager. BuildProfile creates both managers and passes them to
 * the panel builders, which store the controls in the managers' fields and make the buttons call
 * back into them. The rivals must be placed before this runs, because their number sets the number
 * of leaderboard rows. The managers and the flag chooser receive the same flag list, so a position
 * in it means the same flag to each.
 */
#include "scenes/ProfileFeature.h"

#include <memory>
#include <string>
#include <vector>

#include "core/ScriptableBase.h"
#include "growth/RivalPlatform.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/PlayerStats.h"
#include "presentation/profile/FlagChoose.h"
#include "presentation/profile/LeaderboardIdentityHolder.h"
#include "presentation/profile/LeaderboardManager.h"
#include "presentation/profile/ProfileAssets.h"
#include "presentation/profile/ProfileManager.h"
#include "presentation/ui/PanelPopup.h"
#include "scenes/GameplayScene.h"

namespace scenes {
namespace {

constexpr engine::Vector2 kPanelSize{900.0f, 1400.0f};
constexpr engine::Vector2 kCloseSize{100.0f, 100.0f};
// With the panel reaching 450 to the side and 700 up from its centre, the 100-unit button ends at
// 430 and 680, 20 units inside both edges.
constexpr engine::Vector2 kCloseAt{380.0f, 630.0f};
constexpr int kNameCharacterLimit = 16;

engine::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                    engine::Vector2 size, const std::string& text, float fontSize = 40.0f) {
    auto* label = UiObject(name, parent, at, size)->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    return label;
}

// A hidden panel that pops in when shown.
engine::GameObject* Panel(const std::string& name, engine::Transform* hud) {
    engine::GameObject* panel = UiObject(name, hud, {0.0f, 0.0f}, kPanelSize);
    panel->AddComponent<engine::Image>()->sprite = "panel_background";
    panel->AddComponent<PanelPopup>();
    panel->SetActive(false);
    return panel;
}

void BuildProfilePanel(ProfileManager& profile, engine::Transform* hud) {
    engine::GameObject* panel = Panel("ProfilePanel", hud);
    engine::Transform* p = panel->transform;
    Label("Title", p, {0.0f, 630.0f}, {600.0f, 100.0f}, "Profile", 56.0f);
    // Capturing the reference parameter is fine after this function returns: the lambda refers to
    // the manager component itself and not to a local variable, so it is valid as long as that
    // component lives.
    UiButton("CloseButton", p, kCloseAt, kCloseSize)
        ->onClick.AddListener(&profile, [&profile] { profile.CloseProfilePanel(); });

    // The flag is its own button: it opens the flag choice.
    engine::Button* flag = UiButton("ProfileFlagButton", p, {-300.0f, 470.0f}, {160.0f, 110.0f});
    flag->onClick.AddListener(&profile, [&profile] { profile.OpenFlagChoosePanel(); });
    profile.flagImage = flag->GetComponent<engine::Image>();

    engine::GameObject* nameBox = UiObject("PlayerNameContainer", p, {40.0f, 470.0f}, {420.0f, 100.0f});
    engine::Text* name = Label("PlayerNameText", nameBox->transform, {0.0f, 0.0f},
                               {420.0f, 100.0f}, "", 48.0f);
    // Shows the name literally, so that tags typed into it do not change the text's look.
    name->richText = false;
    profile.playerNameText = name;
    // Has the same place and size as the name's container and starts hidden, so editing can swap
    // one for the other without moving anything.
    engine::GameObject* fieldObject = UiObject("NameInputField", p, {40.0f, 470.0f}, {420.0f, 100.0f});
    fieldObject->AddComponent<engine::Image>();
    auto* field = fieldObject->AddComponent<engine::InputField>();
    field->SetCharacterLimit(kNameCharacterLimit);
    fieldObject->SetActive(false);
    profile.nameInputField = field;
    engine::Button* edit = UiButton("EditNameButton", p, {320.0f, 470.0f}, {100.0f, 100.0f});
    // Copied now, so the manager's sprite name must be set before the panel is built.
    edit->GetComponent<engine::Image>()->sprite = profile.editNameEditSprite;
    edit->onClick.AddListener(&profile, [&profile] { profile.EditNameButtonClick(); });
    profile.editNameButton = edit;

    struct Row {
        const char* name;
        const char* caption;
        // Points to the ProfileManager field that receives the row's value label, which lets one
        // loop fill differently named fields.
        engine::Ref<engine::Text> ProfileManager::*value;
    };
    const Row rows[] = {
        {"LifeTimeProfit", "Lifetime profit", &ProfileManager::lifeTimeProfitValueText},
        {"RestaurantNumber", "Restaurants", &ProfileManager::restaurantNumberValueText},
        {"TotalTables", "Tables", &ProfileManager::totalTablesValueText},
        {"Waiters", "Waiters", &ProfileManager::waitersValueText},
        {"FoodServe", "Foods served", &ProfileManager::foodServeValueText},
        {"IdleMachines", "Idle machines", &ProfileManager::idleMachinesValueText},
    };
    // The rows step down by 120, from 300 to 300 - 5 * 120 = -300. A seventh would be centred at
    // -420 and reach down to -465, into the leaderboard button, whose top edge is at -520 + 65 =
    // -455.
    float y = 300.0f;
    for (const Row& row : rows) {
        const std::string base = row.name;
        Label(base + "Label", p, {-180.0f, y}, {440.0f, 90.0f}, row.caption);
        profile.*row.value = Label(base + "ValueText", p, {240.0f, y}, {300.0f, 90.0f}, "0");
        y -= 120.0f;
    }
    UiButton("OpenLeaderboardButton", p, {0.0f, -520.0f}, {420.0f, 130.0f})
        ->onClick.AddListener(&profile, [&profile] { profile.OpenLeaderboardPanel(); });
    profile.profilePanel = panel;
}

void BuildFlagPanel(ProfileManager& profile, engine::Transform* hud,
                    const std::vector<std::string>& flags) {
    engine::GameObject* panel = Panel("FlagChoosePanel", hud);
    UiButton("CloseButton", panel->transform, kCloseAt, kCloseSize)
        ->onClick.AddListener(&profile, [&profile] { profile.CloseFlagChoosePanel(); });
    engine::GameObject* grid =
        UiObject("FlagGrid", panel->transform, {0.0f, 0.0f}, {860.0f, 1200.0f});

    // A bare template with an image and a button; the chooser gets it together with the sprites
    // and the parent for the copies.
    engine::GameObject* button = engine::GameObject::CreateTemplate("FlagButton");
    engine::EnsureRectTransform(button)->SetSizeDelta({160.0f, 110.0f});
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>();

    // Laid out when the panel is first shown.
    auto* chooser = panel->AddComponent<FlagChoose>();
    chooser->flagsSprites = flags;
    chooser->profileManager = &profile;
    chooser->flagPrefab = button;
    chooser->flagsParent = grid->transform;
    // The first row 520 units above the grid's centre.
    chooser->firstFlagPos = {-300.0f, 520.0f - FlagChoose::ContentOffsetY};
    profile.flagChoosePanel = panel;
}

// Creates rowCount rows from top to bottom and adds their holders to identityHolders in that
// order, so the first holder is the top row.
void BuildLeaderboardPanel(LeaderboardManager& board, engine::Transform* hud, std::size_t rowCount) {
    engine::GameObject* panel = Panel("LeaderboardPanel", hud);
    engine::Transform* p = panel->transform;
    Label("Title", p, {0.0f, 630.0f}, {600.0f, 100.0f}, "Leaderboard", 56.0f);
    UiButton("CloseButton", p, kCloseAt, kCloseSize)
        ->onClick.AddListener(&board, [&board] { board.CloseLeaderboardPanel(); });
    board.seasonCountdownText = Label("SeasonCountdown", p, {0.0f, 530.0f}, {700.0f, 80.0f}, "");
    board.rewardHeader = Label("RewardHeader", p, {0.0f, 440.0f}, {800.0f, 80.0f}, "Season rewards");
    board.rewardDescription1 =
        Label("RewardDescription1", p, {0.0f, 370.0f}, {800.0f, 60.0f}, "1st: a golden trophy", 32.0f);
    board.rewardDescription2 =
        Label("RewardDescription2", p, {0.0f, 310.0f}, {800.0f, 60.0f}, "2nd: a silver trophy", 32.0f);
    board.rewardDescription3 =
        Label("RewardDescription3", p, {0.0f, 250.0f}, {800.0f, 60.0f}, "3rd: a bronze trophy", 32.0f);
    for (std::size_t i = 0; i < rowCount; ++i) {
        // Rows are 120 high and 130 apart, which leaves gaps of 10. Row 0 is centred at 140, row 1
        // at 10 and row 6 at 140 - 780 = -640, where its lower edge meets the panel's at -700.
        // More than seven rows would run past the panel.
        const float y = 140.0f - 130.0f * static_cast<float>(i);
        engine::GameObject* row = UiObject("LeaderboardRow" + std::to_string(i + 1), p, {0.0f, y},
                                           {820.0f, 120.0f});
        auto* holder = row->AddComponent<LeaderboardIdentityHolder>();
        holder->background = row->AddComponent<engine::Image>();
        // Each row starts with the rivals' background, the player's included, since the ranking is
        // not known at this point.
        holder->background->sprite = board.rivalHolderBackground;
        holder->flagImage = UiObject("Flag", row->transform, {-330.0f, 0.0f}, {120.0f, 84.0f})
                                ->AddComponent<engine::Image>();
        holder->nameText = Label("Name", row->transform, {-20.0f, 0.0f}, {440.0f, 100.0f}, "");
        // Names are shown as plain text here too, for the same reason as in the profile.
        holder->nameText->richText = false;
        holder->scoreText = Label("Score", row->transform, {300.0f, 0.0f}, {200.0f, 100.0f}, "0");
        board.identityHolders.push_back(holder);
    }
    board.leaderboardPanel = panel;
}

}  // namespace

void BuildProfile(GameplayScene& scene) {
    const std::vector<std::string> flags = ScriptableBase::Load<FlagList>()->flags;
    engine::Transform* hud = scene.hud->transform;

    auto* profile = scene.managers->AddComponent<ProfileManager>();
    // An address given in the scene options wins over the one in the settings asset. The argument
    // of value_or is evaluated either way, so the asset is loaded even when the option is set.
    profile->geolocationAddress = scene.options.geolocationUrl.value_or(
        ScriptableBase::Load<GeolocationSettings>()->address);
    profile->flagSprites = flags;
    // Fetches an existing component, so the statistics have to be added to the managers object
    // earlier.
    profile->playerStats = scene.managers->GetComponent<PlayerStats>();
    BuildProfilePanel(*profile, hud);
    BuildFlagPanel(*profile, hud, flags);

    // The scene's rivals in the order they were placed.
    auto* board = scene.managers->AddComponent<LeaderboardManager>();
    board->flagSprites = flags;
    // Inactive rivals are included, so one that is still hidden has its row from the start.
    for (RivalPlatform* rival : engine::FindObjectsOfType<RivalPlatform>(true))
        board->rivalPlatformList.push_back(rival);
    // One row more than there are rivals, for the player: four rivals give five rows, and a scene
    // without rivals still shows one.
    BuildLeaderboardPanel(*board, hud, board->rivalPlatformList.size() + 1);
    // Can be set only now, because the leaderboard panel is created after the profile panel whose
    // button opens it.
    profile->leaderBoardPanel = board->leaderboardPanel;

    // Here profile is a local pointer and is captured by value; a reference to it would dangle
    // once this function returns.
    UiButton("ProfileButton", hud, {-450.0f, 700.0f}, {120.0f, 120.0f})
        ->onClick.AddListener(profile, [profile] { profile->OpenProfilePanel(); });
    UiButton("LeaderboardButton", hud, {-450.0f, 560.0f}, {120.0f, 120.0f})
        ->onClick.AddListener(profile, [profile] { profile->OpenLeaderboardPanel(); });
}

}  // namespace scenes
