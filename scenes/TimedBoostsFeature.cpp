/*
 * Assembles the two timed boosts, the golden food one and the speed one, on an owner object given
 * by the caller. Each gets a manager component with its tuning values, a HUD holder with an advert
 * button and a free button stacked in it, and the texts, particles and materials the manager works
 * with. The code here creates and links these parts, while running the boost is left to the
 * managers. The player and the HUD must exist first, and for the speed boost the platforms too.
 * MakeGildable stands apart: it prepares a food object for turning gold.
 */
#include <memory>
#include <string>

#include "ads/UIGoldenBoostRewardedButton.h"
#include "ads/UISpeedBoostRewardedButton.h"
#include "core/carrying/FoodSpawnerBase.h"
#include "core/carrying/Player.h"
#include "core/service/Platform.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/FoodMaterialChangeToGold.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/SpeedBoostManager.h"
#include "scenes/GameplayScene.h"
#include "scenes/RewardsFeature.h"

namespace scenes {
namespace {

// Lifetime money after which each on-screen button is offered: within the
// first minutes of play.
constexpr int kGoldenButtonScore = 150;
// Twice the golden threshold, so the golden button is on offer at 150 and this one joins it at
// 300.
constexpr int kSpeedButtonScore = 300;
constexpr engine::Color kGold{1.0f, 0.78f, 0.1f, 1.0f};
// Shared by the player's colours and the waiters' speed colour, so a change here recolours both.
constexpr engine::Color kSpeedTint{0.3f, 0.8f, 1.0f, 1.0f};

// Base of most HUD helpers here. `at` is the anchored position, an offset from the rect's anchors
// and not a world position.
engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                            engine::Vector2 size) {
    engine::RectTransform* rect =
        engine::EnsureRectTransform(engine::GameObject::Create(name, parent));
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    return rect;
}

// Size and font are fixed at creation; Banner enlarges the font afterwards.
engine::Text* Caption(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                      const std::string& text) {
    auto* label = Rect(name, parent, at, {180.0f, 60.0f})->gameObject->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = 36.0f;
    // Lets presses pass through the label to the button it lies on.
    label->raycastTarget = false;
    return label;
}

// Sized and placed for the left half of a boost button: 90 wide and centred at -60 it covers x
// -105 to -15, inside a button that reaches from -110 to 110.
engine::RectTransform* Picture(const std::string& name, engine::Transform* parent,
                               const std::string& sprite) {
    engine::RectTransform* rect = Rect(name, parent, {-60.0f, 0.0f}, {90.0f, 90.0f});
    auto* image = rect->gameObject->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->raycastTarget = false;
    return rect;
}

// Comes without a press handler. The callers add one: a rewarded component on the advert button, a
// click listener on the free one.
engine::Button* Button(const std::string& name, engine::Transform* parent) {
    engine::GameObject* object = Rect(name, parent, {}, {220.0f, 130.0f})->gameObject;
    object->AddComponent<engine::Image>()->sprite = "boost_button";
    return object->AddComponent<engine::Button>();
}

// Made as a template and not as a child of the HUD; the rewarded button component receives it as
// its `spinner`.
engine::GameObject* Spinner(const std::string& name) {
    engine::GameObject* spinner = engine::GameObject::CreateTemplate(name);
    engine::EnsureRectTransform(spinner)->SetSizeDelta({80.0f, 80.0f});
    spinner->AddComponent<engine::Image>()->sprite = "spinner";
    return spinner;
}

// A HUD holder at the right edge, resting off screen until it slides in.
engine::RectTransform* Holder(const std::string& name, engine::Transform* hud, float y) {
    engine::RectTransform* rect =
        engine::EnsureRectTransform(engine::GameObject::Create(name, hud));
    // Both anchors sit at the middle of the right edge, so x is measured from that edge and `y`
    // from mid-height, whatever the screen size.
    rect->SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    rect->SetSizeDelta({220.0f, 130.0f});
    // The golden manager's hidden position serves both holders, the speed boost's included.
    rect->SetAnchoredPosition({GoldenBurgerBoostManager::ButtonHiddenX, y});
    return rect;
}

// Starts empty and inactive, so nothing shows until a manager writes the text and activates the
// object.
engine::Text* Banner(const std::string& name, engine::Transform* hud, engine::Vector2 at) {
    engine::Text* label = Caption(name, hud, at, "");
    label->fontSize = 48.0f;
    label->gameObject->SetActive(false);
    return label;
}

// Without a parent in the scene: the managers receive it as a prefab to make particles from.
engine::GameObject* ParticleTemplate(const std::string& name) {
    engine::GameObject* particle = engine::GameObject::CreateTemplate(name);
    particle->AddComponent<engine::ParticleSystem>();
    return particle;
}

// Fills in the manager's on-screen button fields. Both buttons have the same size and place under
// one holder, and the manager is given the holder's rect, so moving that carries the two together.
void BuildGoldenButton(GameplayScene& scene, GoldenBurgerBoostManager* golden) {
    engine::Transform* hud = scene.hud->transform;
    engine::RectTransform* holder = Holder("GoldRushButton", hud, 150.0f);
    golden->onScreenButtonRect = holder;

    engine::Button* advert = Button("OnScreenButton", holder->transform);
    auto* rewarded = advert->gameObject->AddComponent<UIGoldenBoostRewardedButton>();
    // The advert button gets no click listener here; its rewarded component is handed the manager
    // instead.
    rewarded->goldenBoostManager = golden;
    rewarded->spinner = Spinner("GoldRushSpinner");
    golden->onScreenButton = advert;
    golden->onScreenBurgerImage = Picture("Image", advert->transform, "golden_burger");
    golden->onScreenButtonText = Caption("Text", advert->transform, {30.0f, 0.0f}, "Gold Rush");
    engine::GameObject* adIcon =
        Rect("AdIcon", advert->transform, {90.0f, 50.0f}, {40.0f, 40.0f})->gameObject;
    adIcon->AddComponent<engine::Image>()->sprite = "ad_icon";
    golden->innerAdIcon = adIcon;

    // Over the advert button, so it takes the press while it is shown.
    engine::Button* free = Button("OnScreenButtonFirst", holder->transform);
    // The lambda keeps a bare pointer to the manager, so the manager must still exist whenever
    // this button is pressed.
    free->onClick.AddListener(golden, [golden] { golden->ActivateFromOnScreenButton(); });
    golden->onScreenButtonFirst = free;
    golden->onScreenBurgerImageFirst = Picture("Image", free->transform, "golden_burger");
    golden->onScreenButtonTextFirst = Caption("Text", free->transform, {30.0f, 0.0f}, "Gold Rush");
}

// Follows BuildGoldenButton with the speed manager's fields. This holder's centre is at y -10 and
// the golden one's at 150; with heights of 130 that leaves a gap of 30 between them.
void BuildSpeedButton(GameplayScene& scene, SpeedBoostManager* speed) {
    engine::Transform* hud = scene.hud->transform;
    engine::RectTransform* holder = Holder("VipDayButton", hud, -10.0f);
    speed->onScreenButtonRect = holder;

    engine::Button* advert = Button("OnScreenButton", holder->transform);
    auto* rewarded = advert->gameObject->AddComponent<UISpeedBoostRewardedButton>();
    rewarded->speedBoostManager = speed;
    rewarded->spinner = Spinner("VipDaySpinner");
    speed->onScreenButton = advert;
    speed->onScreenImage = Picture("Image", advert->transform, "vip_day");
    speed->onScreenButtonText = Caption("Text", advert->transform, {30.0f, 0.0f}, "VIP Day");
    engine::GameObject* adIcon =
        Rect("AdIcon", advert->transform, {90.0f, 50.0f}, {40.0f, 40.0f})->gameObject;
    adIcon->AddComponent<engine::Image>()->sprite = "ad_icon";
    speed->innerAdIcon = adIcon;
    // The routine brings the advert button on screen once the threshold is met.
    advert->gameObject->SetActive(false);

    // Created after the advert button, so it is drawn over it, and left active while the advert
    // button starts hidden.
    engine::Button* free = Button("OnScreenButtonFirst", holder->transform);
    free->onClick.AddListener(speed, [speed] { speed->ActivateFromOnScreenButton(); });
    speed->onScreenButtonFirst = free;
    speed->onScreenImageFirst = Picture("Image", free->transform, "vip_day");
    speed->onScreenButtonFirstText = Caption("Text", free->transform, {30.0f, 0.0f}, "VIP Day");
}

// The speed boost's look on the player: trail, burst and feathers under the player.
void BuildPlayerEffects(GameplayScene& scene, SpeedBoostManager* speed) {
    engine::Transform* player = scene.player->transform;
    engine::GameObject* trailHolder = engine::GameObject::Create("SpeedTrail", player);
    // The manager gets the particle system itself, but the object switched off is its parent. The
    // trail stays invisible until that holder is activated, whatever the state of the child.
    speed->playerTrailParticle = engine::GameObject::Create("Trail", trailHolder->transform)
                                     ->AddComponent<engine::ParticleSystem>();
    trailHolder->SetActive(false);
    engine::GameObject* loot = engine::GameObject::Create("SpeedLoot", player);
    loot->AddComponent<engine::ParticleSystem>();
    speed->playerSpeedLootParticle = loot;
    engine::GameObject* feather = engine::GameObject::Create("SpeedFeathers", player);
    feather->AddComponent<engine::ParticleSystem>();
    feather->SetActive(false);
    speed->playerFeatherParticle = feather;

    // The manager and the player's body share this one material, so a colour set on it through the
    // manager shows on the player at once. The start colour is stored beside it as the value to
    // return to. Without a mesh renderer under the player the material is still made, but nothing
    // wears it.
    speed->playerMaterial = std::make_shared<engine::Material>("PlayerBody");
    speed->playerMaterialStartColor = engine::Color::white();
    if (auto* body = scene.player->GetComponentInChildren<engine::MeshRenderer>())
        body->SetSharedMaterial(speed->playerMaterial);
    speed->playerColors = {kSpeedTint};
    speed->blueWaiterMaterial = std::make_shared<engine::Material>("WaiterBlue");
    speed->pinkWaiterMaterial = std::make_shared<engine::Material>("WaiterPink");
    speed->blueWaiterStartColor = {0.2f, 0.4f, 1.0f, 1.0f};
    speed->pinkWaiterStartColor = {1.0f, 0.5f, 0.7f, 1.0f};
    speed->waiterSpeedColor = kSpeedTint;
}

}  // namespace

// Safe to repeat on the same food: an existing renderer or gold component is kept. A second call
// with another land therefore does not change the land set by the first. A null food is ignored.
void MakeGildable(engine::GameObject* food, LandType land) {
    if (!food) return;
    auto* renderer = food->GetComponent<engine::MeshRenderer>();
    if (!renderer) {
        renderer = food->AddComponent<engine::MeshRenderer>();
        // Mesh and material are both named after the tag, so the tag must be set before this
        // function is called.
        renderer->mesh = food->tag;
        renderer->SetSharedMaterial(std::make_shared<engine::Material>(food->tag));
    }
    if (!food->GetComponent<FoodMaterialChangeToGold>())
        food->AddComponent<FoodMaterialChangeToGold>()->landType = land;
}

// Adds the manager to `owner` and fills it in. The panel picture and the pickup template come
// ready-made from the caller and are just linked; the rest is created here.
void BuildGoldenBoost(GameplayScene& scene, engine::GameObject* owner,
                      engine::GameObject* panelPicture, engine::GameObject* pickupTemplate) {
    auto* golden = owner->AddComponent<GoldenBurgerBoostManager>();
    golden->goldenBurgerPrefab = pickupTemplate;
    golden->boostSettings.header = "Gold Rush";
    golden->boostSettings.explanation = "Activate Gold Rush for 45 seconds!";
    golden->boostSettings.uiImageMid = panelPicture;
    golden->goldMaterial = std::make_shared<engine::Material>("Gold");
    // The colour is set on the material itself, so whatever is given this material turns the same
    // gold.
    golden->goldMaterial->color = kGold;
    golden->goldParticle = ParticleTemplate("GoldParticle");
    golden->playerServer = scene.player->GetComponent<v2::Player>();
    golden->playerTransform = scene.player->transform;

    engine::GameObject* food = engine::GameObject::CreateTemplate("GoldenFood");
    // Set before MakeGildable below, which takes the mesh and material names from the tag.
    food->tag = FoodMaterialChangeToGold::GoldenFoodTag;
    // NameToLayer gives a negative number for an unknown layer name. The food then keeps the layer
    // it was created with.
    if (const int layer = engine::LayerMask::NameToLayer(FoodSpawnerBase::FoodLayerName);
        layer >= 0)
        food->layer = layer;
    MakeGildable(food, LandType::BurgerLand);
    golden->goldenFood = food;
    golden->goldenFoodSprite = "golden_food";
    golden->backgroundSprite = "golden_order_background";
    golden->sparkleParticle = ParticleTemplate("GoldenOrderSparkle");

    golden->goldenBurgerBoostTime = 30.0f;
    golden->goldenBurgerBoostTimeForUI = 60.0f;
    golden->goldenBurgerMoneyMultiplier = 2;
    golden->onScreenBoostOnScreenTime = 20;
    golden->onScreenBoostAppearAgainTime = 60;
    golden->uiButtonConditionScore = kGoldenButtonScore;

    // Needs the manager added above, as it writes the button fields into it.
    BuildGoldenButton(scene, golden);
    engine::Transform* hud = scene.hud->transform;
    engine::Text* added = Banner("GoldRushAddValueText", hud, {-110.0f, 240.0f});
    golden->boostAddValueText = added;
    // Text and rect belong to the same object: the manager can write through one and move it
    // through the other.
    golden->boostAddValueTextRect = added->gameObject->GetComponent<engine::RectTransform>();
    engine::RectTransform* top = Rect("GoldRushTotalOnTop", hud, {0.0f, 700.0f}, {500.0f, 120.0f});
    top->gameObject->AddComponent<engine::Image>()->sprite = "gold_banner";
    golden->totalGaineyMoneyOnTopBackground = top;
    // A child of the banner's background, so it moves with the banner and is hidden along with it.
    golden->totalGainedMoneyOnTopText = Caption("Text", top->transform, {}, "");
    top->gameObject->SetActive(false);

    // Over the player's head, in the world.
    engine::GameObject* label =
        engine::GameObject::Create("GoldRushGainedMoney", scene.player->transform);
    // The offset is local to the player, so the text follows the player about without code to move
    // it.
    label->transform->SetLocalPosition({0.0f, 3.2f, 0.0f});
    golden->totalGainedMoneyText = label->AddComponent<engine::Text>();
    label->SetActive(false);
}

// Run this once the platforms are built: they are collected a single time below, and one created
// later would be missing from the manager's list.
void BuildSpeedBoost(GameplayScene& scene, engine::GameObject* owner,
                     engine::GameObject* boostWaiterTemplate) {
    auto* speed = owner->AddComponent<SpeedBoostManager>();
    speed->boostSettings.header = "VIP Day";
    speed->player = scene.player->GetComponent<v2::Player>();
    speed->playerTransform = scene.player->transform;
    speed->speedBoostTime = 30.0f;
    // Player, waiters and food pick-up have factors of their own. They are equal here but can be
    // tuned apart.
    speed->playerSpeedBoostMultiplier = 1.5f;
    speed->waiterSpeedBoostMultiplier = 1.5f;
    speed->foodPickUpSpeedBoostMultiplier = 1.5f;
    speed->uiButtonConditionScore = kSpeedButtonScore;
    speed->onScreenBoostOnScreenTime = 20;
    speed->onScreenBoostAppearAgainTime = 60;
    speed->waiterSpawnCount = 1;
    speed->speedBoostWaiter = boostWaiterTemplate;
    for (Platform* platform : engine::FindObjectsOfType<Platform>(true))
        speed->allPlatforms.emplace_back(platform);

    // Both helpers write into the manager, the first its button fields and the second its player
    // and waiter looks.
    BuildSpeedButton(scene, speed);
    BuildPlayerEffects(scene, speed);
    engine::Text* added = Banner("VipDayAddValueText", scene.hud->transform, {-110.0f, 80.0f});
    speed->boostAddValueText = added;
    speed->boostAddValueTextRect = added->gameObject->GetComponent<engine::RectTransform>();
}

}  // namespace scenes
