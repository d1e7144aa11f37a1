/*
 * Builds the boost system on one owner object under the scene's managers: a hub, the managers of
 * the single boosts and the panel that offers them. The panel is made first because its pictures
 * are handed to the boost builders, and the pickups are templates given to those same builders.
 * Tables already in the scene are then tagged so that pickups can recognise them. Daily quests,
 * bonus waiters and the reward stations follow, with the stations last because they look up a
 * button made here.
 */
#include "scenes/RewardsFeature.h"

#include <string>

#include "ads/BoostActivateRewardedButton.h"
#include "core/UIManager.h"
#include "core/service/TableBase.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/BoostManager.h"
#include "rewards/BoostSpawnPositionAndLifeTimeManager.h"
#include "rewards/ChestBoostManager.h"
#include "rewards/MagnetBoostManager.h"
#include "scenes/BonusWaiterFeature.h"
#include "scenes/DailyQuestFeature.h"
#include "scenes/GameplayScene.h"
#include "scenes/RewardStationsFeature.h"
#include "scenes/ServiceFeature.h"

namespace scenes {
namespace {

constexpr float kPickupLifetime = 20.0f;  // seconds
constexpr float kPickupRadius = 1.0f;

engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                            engine::Vector2 size) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    engine::RectTransform* rect = engine::EnsureRectTransform(object);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    return rect;
}

engine::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                    const std::string& text, float fontSize) {
    auto* label =
        Rect(name, parent, at, {600.0f, 100.0f})->gameObject->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    return label;
}

engine::Button* PanelButton(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                            const std::string& caption) {
    engine::GameObject* object = Rect(name, parent, at, {360.0f, 120.0f})->gameObject;
    object->AddComponent<engine::Image>();
    auto* button = object->AddComponent<engine::Button>();
    Label("Caption", object->transform, {}, caption, 44.0f);
    return button;
}

// Starts hidden. The boost pictures share this one spot on the panel, so only one should be active
// at a time.
engine::GameObject* Picture(const std::string& name, engine::Transform* parent,
                            const std::string& sprite) {
    engine::GameObject* object = Rect(name, parent, {0.0f, 120.0f}, {260.0f, 260.0f})->gameObject;
    object->AddComponent<engine::Image>()->sprite = sprite;
    object->SetActive(false);
    return object;
}

// A pickup: a trigger of its kind's tag on a kinematic body, so it meets the
// player and the tables it lands on.
engine::GameObject* PickupTemplate(const std::string& name, const std::string& tag) {
    engine::GameObject* pickup = engine::GameObject::CreateTemplate(name);
    pickup->tag = tag;
    auto* body = pickup->AddComponent<engine::Rigidbody>();
    // Kinematic, so gravity and collisions do not move the pickup.
    body->isKinematic = true;
    auto* trigger = pickup->AddComponent<engine::SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = kPickupRadius;
    pickup->AddComponent<BoostSpawnPositionAndLifeTimeManager>();
    return pickup;
}

// The same three pictures are held twice: as a list, which the hub gets whole, and by name, so
// that BuildRewards can give each boost its own.
struct BoostPanel {
    std::vector<engine::Ref<engine::GameObject>> pictures;
    engine::Ref<engine::GameObject> chestPicture, magnetPicture, goldenPicture;
};

BoostPanel BuildMiddlePanel(GameplayScene& scene, BoostManager* hub) {
    engine::Transform* hud = scene.hud->transform;
    engine::GameObject* panel =
        Rect("BoostPanelMid", hud, {0.0f, 0.0f}, {800.0f, 900.0f})->gameObject;
    panel->AddComponent<engine::Image>();
    engine::Transform* p = panel->transform;
    hub->boostPanelMid = panel;
    hub->headerMid = Label("HeaderMid", p, {0.0f, 360.0f}, "", 64.0f);
    hub->explanationMid = Label("ExplanationMid", p, {0.0f, -80.0f}, "", 48.0f);

    hub->firstCollectButtonMid =
        PanelButton("FirstCollectButtonMid", p, {0.0f, -240.0f}, "Collect");
    // Both collect buttons have the same place and caption, so they are alternatives. The hub
    // holds a reference to each and should show only one.
    engine::Button* withAd = PanelButton("CollectWithAdButton", p, {0.0f, -240.0f}, "Collect");
    hub->collectWithAdButton = withAd;
    engine::GameObject* spinner = engine::GameObject::CreateTemplate("BoostAdSpinner");
    engine::EnsureRectTransform(spinner)->SetSizeDelta({80.0f, 80.0f});
    spinner->AddComponent<engine::Image>()->sprite = "spinner";
    // The ad component and the hub point at each other, so each can reach the other after the
    // build.
    auto* adButton = withAd->gameObject->AddComponent<BoostActivateRewardedButton>();
    adButton->spinner = spinner;
    adButton->boostManager = hub;
    hub->rewardedButtonScript = adButton;
    engine::Button* decline = PanelButton("NoThanksButtonMid", p, {0.0f, -380.0f}, "No thanks");
    decline->onClick.AddListener(hub, [hub] { hub->CloseButtonClick(); });
    hub->noThanksButtonMid = decline;

    BoostPanel out;
    out.chestPicture = Picture("ChestImageMid", p, "boost_chest");
    out.magnetPicture = Picture("MagnetImageMid", p, "boost_magnet");
    out.goldenPicture = Picture("GoldenBurgerImageMid", p, "boost_golden_burger");
    // The order is chest, magnet, golden burger, while boostSpawnRow in BuildRewards puts the
    // golden burger second, so an index into one list does not fit the other.
    out.pictures = {out.chestPicture, out.magnetPicture, out.goldenPicture};
    hub->uiImageObjectsMid = out.pictures;
    // The panel is hidden as a whole and its pictures one by one, so showing an offer takes
    // activating both the panel and the right picture.
    panel->SetActive(false);
    return out;
}

void BuildChest(GameplayScene& scene, engine::GameObject* owner, engine::GameObject* picture) {
    auto* chest = owner->AddComponent<ChestBoostManager>();
    chest->chestPrefab = PickupTemplate("ChestPickup", "Chest");
    chest->boostSettings.header = "Chest";
    // Takes the sum from the manager's constant, so the text follows when that constant changes.
    chest->boostSettings.explanation =
        "Earn $" + std::to_string(ChestBoostManager::DefaultEarnings);
    chest->boostSettings.uiImageMid = picture;
    chest->playerTransform = scene.player->transform;
    chest->moneyIconUI = scene.ui->money;
    chest->moneyStartPosition = Rect("ChestMoneyStart", scene.hud->transform, {}, {10.0f, 10.0f});
    chest->moneyAimPosition =
        Rect("ChestMoneyAim", scene.hud->transform, MoneyIconOnHud(scene), {10.0f, 10.0f});
    chest->moneySpawnCanvas = scene.hud;
}

void BuildMagnet(GameplayScene& scene, engine::GameObject* owner, engine::GameObject* picture) {
    engine::Transform* hud = scene.hud->transform;
    auto* magnet = owner->AddComponent<MagnetBoostManager>();
    magnet->magnetPrefab = PickupTemplate("MagnetPickup", "Magnet");
    magnet->boostSettings.header = "Money Magnet";
    magnet->boostSettings.explanation = "Collect money from further away";
    magnet->boostSettings.uiImageMid = picture;
    magnet->playerTransform = scene.player->transform;

    // The timer button rests hidden off the right edge until a magnet runs.
    engine::RectTransform* button = Rect(
        "MagnetTimerButton", hud, {MagnetBoostManager::ButtonHiddenX, 400.0f}, {200.0f, 120.0f});
    // GroupOnScreenButtons later finds this button by name among the HUD's direct children, so
    // both its name and its parent matter.
    magnet->onScreenButtonRect = button;
    magnet->onScreenGlow = Rect("Glow", button->transform, {}, {220.0f, 140.0f})
                               ->gameObject->AddComponent<engine::Image>();
    engine::RectTransform* image = Rect("Image", button->transform, {-50.0f, 0.0f}, {90.0f, 90.0f});
    image->gameObject->AddComponent<engine::Image>()->sprite = "boost_magnet";
    magnet->onScreenImage = image;
    magnet->onScreenButtonText =
        Label("TimeText", button->transform, {40.0f, 0.0f}, "00:00", 40.0f);
    // Hangs under the HUD rather than the button, so it does not move with the button or end up in
    // the ButtonsCanvas group.
    engine::Text* added = Label("MagnetAddValueText", hud, {-110.0f, 300.0f}, "", 48.0f);
    added->gameObject->SetActive(false);
    magnet->boostAddValueText = added;
    magnet->boostAddValueTextRect = added->gameObject->GetComponent<engine::RectTransform>();
}

}  // namespace

// Walks up from the money score's transform to the HUD, adding the anchored positions on the way
// without the HUD's own. A score at (20, 0) inside a panel at (-300, 800) gives (-280, 800).
// Parents without a RectTransform add nothing, scale and rotation are ignored, and without a money
// score the result is (0, 0).
engine::Vector2 MoneyIconOnHud(const GameplayScene& scene) {
    engine::Vector2 at{};
    for (engine::Transform* t = scene.ui->scoreUIMoney ? scene.ui->scoreUIMoney->transform
                                                       : nullptr;
         t && t != scene.hud->transform; t = t->Parent())
        if (auto* rect = t->gameObject->GetComponent<engine::RectTransform>())
            at = at + rect->AnchoredPosition();
    return at;
}

// A null table is ignored. The tag is set even when the table already has a box collider, which is
// then kept as it is, so calling this twice adds no second collider.
void MarkTableObstacle(engine::GameObject* table) {
    if (!table) return;
    table->tag = "Table";
    if (table->GetComponent<engine::BoxCollider>()) return;
    auto* box = table->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {2.0f, 1.5f, 2.0f};
}

void BuildRewards(GameplayScene& scene) {
    engine::GameObject* owner =
        engine::GameObject::Create("BoostManager", scene.managers->transform);
    auto* hub = owner->AddComponent<BoostManager>();
    hub->isBottomPanel = false;
    hub->boostLifeTime = kPickupLifetime;
    hub->minVipServeCount = 3;
    hub->maxVipServeCount = 5;
    hub->boostVipServeDelayCount = 2;
    hub->boostSpawnRow = {BoostStyle::Chest, BoostStyle::GoldenBurger, BoostStyle::Magnet};
    engine::Text* combo =
        Label("BoostComboText", scene.hud->transform, {0.0f, 500.0f}, "COMBO!", 72.0f);
    combo->gameObject->SetActive(false);
    hub->boostComboText = combo->gameObject->GetComponent<engine::RectTransform>();

    const BoostPanel panel = BuildMiddlePanel(scene, hub);
    BuildChest(scene, owner, panel.chestPicture.Get());
    BuildMagnet(scene, owner, panel.magnetPicture.Get());
    BuildGoldenBoost(scene, owner, panel.goldenPicture.Get(),
                     PickupTemplate("GoldenBurgerPickup", "GoldenBurger"));
    BuildSpeedBoost(scene, owner, WaiterTemplate("SpeedBoostWaiter"));

    // Covers only tables that exist at this moment; one created later has to be passed to
    // MarkTableObstacle separately.
    for (TableBase* table : engine::FindObjectsOfType<TableBase>(true))
        MarkTableObstacle(table->gameObject);

    BuildDailyQuests(scene);
    BuildBonusWaiters(scene);
    // Must follow BuildMagnet, since the stations move its MagnetTimerButton into their own HUD
    // group.
    BuildRewardStations(scene);
}

}  // namespace scenes
