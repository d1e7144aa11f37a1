/*
 * Builds the wheel of fortune, the offline earnings panel, the rewarded fridge and the HUD group
 * of boost buttons. Each station's builder creates the objects, adds the manager component that
 * runs the station and fills its fields; after that, control comes back here only through the
 * click listeners. The wheel and the fridge depend on a layout entry, the other two do not. Boost
 * buttons and food stations must already exist, because they are looked up in the scene rather
 * than passed in.
 */
#include "scenes/RewardStationsFeature.h"

#include <array>
#include <string>

#include "ads/FilledFridgePopupRewardedButton.h"
#include "ads/OfflineEarningRewardedButton.h"
#include "ads/WheelOfFortuneSpinRewardedButton.h"
#include "core/UIManager.h"
#include "core/carrying/FoodSpawnerBase.h"
#include "core/carrying/Player.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/FilledFridgeManager.h"
#include "rewards/OfflineBonus.h"
#include "rewards/WheelOfFortuneArrowMovement.h"
#include "rewards/WheelOfFortuneManager.h"
#include "scenes/GameplayScene.h"
#include "scenes/PopupTemplate.h"
#include "scenes/RewardsFeature.h"

namespace scenes {
namespace {

constexpr float kWheelHeight = 2.5f;
constexpr float kWheelRadius = 2.0f;
constexpr int kFridgeFoods = 5;

// The wheel's segments clockwise from the pointer, and the landing order:
// money most of the time, each boost in between.
struct Segment {
    WheelPrizeType type;
    int amount;
    const char* sprite;
};
// The position in this array sets a segment's angle in BuildWheelSegments and is what
// kLandingOrder refers to. Adding a segment narrows the angles by itself, but the landing order
// must be extended by hand.
constexpr std::array<Segment, 8> kSegments{{
    {WheelPrizeType::Money, 50, "money"},
    {WheelPrizeType::SpeedBoost, 0, "vip_day"},
    {WheelPrizeType::Money, 100, "money"},
    {WheelPrizeType::GoldenBoost, 0, "golden_burger"},
    {WheelPrizeType::Money, 200, "money"},
    {WheelPrizeType::MagnetBoost, 0, "boost_magnet"},
    {WheelPrizeType::Money, 75, "money"},
    {WheelPrizeType::Money, 150, "money"},
}};
// Indices into kSegments, each of the eight used once. Read through the table they give money 50,
// golden boost, money 100, speed boost, money 75, magnet boost, money 200, money 150.
const std::vector<int> kLandingOrder{0, 3, 2, 1, 6, 5, 4, 7};

engine::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                    const std::string& text, float fontSize) {
    auto* label = UiObject(name, parent, at, {600.0f, 100.0f})->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    // A caption lies over its button, so it must not catch the pointer in the button's place.
    label->raycastTarget = false;
    return label;
}

engine::Button* CaptionedButton(const std::string& name, engine::Transform* parent,
                                engine::Vector2 at, const std::string& caption) {
    engine::Button* button = UiButton(name, parent, at, {360.0f, 120.0f});
    Label("Caption", button->transform, {}, caption, 44.0f);
    return button;
}

engine::GameObject* Spinner(const std::string& name) {
    engine::GameObject* spinner = engine::GameObject::CreateTemplate(name);
    engine::EnsureRectTransform(spinner)->SetSizeDelta({80.0f, 80.0f});
    spinner->AddComponent<engine::Image>()->sprite = "spinner";
    return spinner;
}

// Starts hidden, so children added afterwards stay out of sight until the panel is activated. Its
// place is fixed, so two panels shown together would overlap.
engine::GameObject* Panel(const std::string& name, engine::Transform* parent) {
    engine::GameObject* panel = UiObject(name, parent, {0.0f, -500.0f}, {900.0f, 600.0f});
    panel->AddComponent<engine::Image>();
    panel->SetActive(false);
    return panel;
}

// B must be a component with a spinner field. It goes on the same object as the Button, so callers
// can get the Button back through GetComponent; linking B to its manager is left to them.
template <class B>
B* RewardedButton(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                  const std::string& caption) {
    engine::Button* button = CaptionedButton(name, parent, at, caption);
    auto* rewarded = button->gameObject->AddComponent<B>();
    rewarded->spinner = Spinner(name + "Spinner");
    return rewarded;
}

// Each segment is a pivot at the disc's centre turned about the y axis, so whatever is placed
// along its local z lands in that segment's direction. Eight segments make a step of 45 degrees:
// segment 2 is turned by 90, which brings its rim point, 2 units along z, onto the disc's x axis.
void BuildWheelSegments(WheelOfFortuneManager* wheel, engine::Transform* wheelTransform) {
    for (std::size_t i = 0; i < kSegments.size(); ++i) {
        const Segment& s = kSegments[i];
        const float angle = 360.0f / kSegments.size() * static_cast<float>(i);
        engine::GameObject* part =
            engine::GameObject::Create("WheelPart" + std::to_string(i), wheelTransform);
        part->transform->SetLocalEulerAngles({0.0f, angle, 0.0f});
        engine::GameObject* rim = engine::GameObject::Create("EdgePoint", part->transform);
        rim->transform->SetLocalPosition({0.0f, 0.0f, kWheelRadius});
        engine::GameObject* picture = engine::GameObject::Create("PrizePicture", part->transform);
        picture->AddComponent<engine::SpriteRenderer>()->sprite = s.sprite;
        picture->SetActive(false);
        engine::GameObject* label = engine::GameObject::Create("PrizeLabel", part->transform);
        // The handle between this segment and the next ticks the pointer.
        engine::GameObject* handle = engine::GameObject::Create("Handle", part->transform);
        handle->tag = "WheelHandle";
        handle->transform->SetLocalPosition({0.0f, 0.0f, kWheelRadius});
        handle->AddComponent<engine::SphereCollider>()->isTrigger = true;

        FortuneWheelPart segment;
        // The field order is type, sprite, amount, which differs from Segment's type, amount,
        // sprite.
        segment.prizeProperties = {s.type, s.sprite, s.amount};
        segment.partObject = part;
        segment.spriteObject = picture;
        segment.text = label->AddComponent<engine::Text>();
        segment.edgePoint = rim->transform;
        // Turned back by its own angle, the segment faces the pointer.
        segment.radian = i == 0 ? 0.0f : 360.0f - angle;
        // Despite its name, radian holds degrees: segment 3 stands at 135 and gets 225, while
        // segment 0 gets 0 instead of 360. Parts are added in kSegments order, which the indices
        // in wheelSpinRow rely on.
        wheel->wheelParts.push_back(segment);
    }
    wheel->wheelSpinRow = kLandingOrder;
}

// Makes the free spin, ad-only and claim panels under one canvas. The canvas stays active and only
// the panels are hidden, so the manager can switch between them one by one.
void BuildWheelPanels(GameplayScene& scene, WheelOfFortuneManager* wheel) {
    engine::GameObject* canvas =
        UiObject("WheelCanvas", scene.hud->transform, {}, {1080.0f, 1920.0f});
    wheel->wheelCanvas = canvas;
    engine::Transform* c = canvas->transform;

    engine::GameObject* spin = Panel("WheelSpinPanel", c);
    wheel->wheelSpinPanel = spin;
    engine::Button* free =
        CaptionedButton("FreeSpinButton", spin->transform, {0.0f, -43.0f}, "Spin");
    free->onClick.AddListener(wheel, [wheel] { wheel->ClickFreeSpinButton(); });
    wheel->freeSpinButton = free;
    wheel->freeSpinButtonImage = free->gameObject->GetComponent<engine::Image>();
    wheel->cooldownText = Label("CooldownText", spin->transform, {0.0f, 160.0f}, "", 48.0f);
    auto* withAd = RewardedButton<WheelOfFortuneSpinRewardedButton>(
        "SpinWithAdButton", spin->transform, {0.0f, -180.0f}, "Spin (ad)");
    withAd->wofManager = wheel;
    // The ad component may not have filled its own button reference yet, so a null one is replaced
    // by the Button that RewardedButton put on the same object.
    wheel->spinWithAdButton = withAd->button.Get()
                                  ? withAd->button.Get()
                                  : withAd->gameObject->GetComponent<engine::Button>();

    engine::GameObject* adOnly = Panel("WheelSpinPanelOnlyAd", c);
    wheel->wheelSpinPanelOnlyAd = adOnly;
    RewardedButton<WheelOfFortuneSpinRewardedButton>("SpinWithAdButton", adOnly->transform,
                                                     {0.0f, -43.0f}, "Spin (ad)")
        ->wofManager = wheel;
    for (engine::GameObject* panel : {spin, adOnly})
        CaptionedButton("CloseButton", panel->transform, {380.0f, 250.0f}, "X")
            ->onClick.AddListener(wheel, [wheel] { wheel->CloseWheel(); });

    engine::GameObject* claim = Panel("ClaimPrizePanel", c);
    wheel->claimPrizePanel = claim;
    engine::GameObject* image =
        UiObject("ClaimImage", claim->transform, {0.0f, 120.0f}, {200.0f, 200.0f});
    wheel->claimImage = image->AddComponent<engine::Image>();
    wheel->claimPrizeExplanationText =
        Label("ClaimPrizeExplanationText", claim->transform, {0.0f, -40.0f}, "", 56.0f);
    // Unlike the free spin and close buttons, this one gets no click listener here; the manager
    // just receives the reference.
    wheel->claimPrizeButton =
        CaptionedButton("ClaimPrizeButton", claim->transform, {0.0f, -180.0f}, "Claim");

    wheel->moneyIconUI = scene.ui->money;
    wheel->moneyStartPosition =
        UiObject("WheelMoneyStart", c, {}, {10.0f, 10.0f})->GetComponent<engine::RectTransform>();
    // The canvas has no offset from the HUD, so a position worked out relative to the HUD also
    // fits a child of the canvas.
    wheel->moneyAimPosition = UiObject("WheelMoneyAim", c, MoneyIconOnHud(scene), {10.0f, 10.0f})
                                  ->GetComponent<engine::RectTransform>();
}

void BuildWheel(GameplayScene& scene) {
    if (!scene.layout.Has("WheelOfFortune")) return;
    engine::GameObject* pad = scene.layout.Place("WheelOfFortune");
    auto* trigger = pad->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {2.5f, 1.0f, 2.5f};
    auto* wheel = pad->AddComponent<WheelOfFortuneManager>();

    engine::GameObject* disc = engine::GameObject::Create("Wheel", pad->transform);
    disc->transform->SetLocalPosition({0.0f, kWheelHeight, 3.0f});
    wheel->mainWheel = disc->transform;
    wheel->wheelSpinDuration = 4.0f;
    wheel->wheelPartSpriteRadius = kWheelRadius * 0.6f;
    wheel->wheelPartTextRadius = kWheelRadius * 0.85f;
    BuildWheelSegments(wheel, disc->transform);

    engine::GameObject* pointer = engine::GameObject::Create("WheelArrow", pad->transform);
    // The pointer stands at z 5, on the rim in the direction of the unturned segment 0, where the
    // handles pass as the disc turns. The handles have colliders but no rigidbody, so the pointer
    // brings the kinematic one to each contact.
    pointer->transform->SetLocalPosition({0.0f, kWheelHeight, 3.0f + kWheelRadius});
    pointer->AddComponent<engine::Rigidbody>()->isKinematic = true;
    pointer->AddComponent<engine::SphereCollider>()->isTrigger = true;
    pointer->AddComponent<WheelOfFortuneArrowMovement>();

    engine::GameObject* camera = engine::GameObject::Create("WheelCamera", pad->transform);
    // The segments spread in the horizontal plane, so the camera hangs 8.5 units above the pad,
    // straight over the disc's centre, and is pitched 90 degrees to look down.
    camera->transform->SetLocalPosition({0.0f, kWheelHeight + 6.0f, 3.0f});
    camera->transform->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    camera->AddComponent<engine::Camera>();
    camera->SetActive(false);
    wheel->wheelCam = camera;
    BuildWheelPanels(scene, wheel);
}

// The component sits on an owner object that stays active, and only the panel below it is hidden,
// so OfflineBonus is not switched off along with its panel.
void BuildOfflineBonus(GameplayScene& scene) {
    engine::GameObject* owner = engine::GameObject::Create("OfflineBonus", scene.hud->transform);
    engine::EnsureRectTransform(owner)->SetSizeDelta({1080.0f, 1920.0f});
    auto* offline = owner->AddComponent<OfflineBonus>();
    engine::GameObject* panel =
        UiObject("OfflineBonusPanel", owner->transform, {}, {900.0f, 1100.0f});
    panel->AddComponent<engine::Image>();
    engine::Transform* p = panel->transform;
    offline->offlineBonusPanel = panel;
    Label("Header", p, {0.0f, 440.0f}, "While you were away", 60.0f);
    offline->glowImage = UiObject("Glow", p, {0.0f, 200.0f}, {420.0f, 420.0f})
                             ->GetComponent<engine::RectTransform>();
    engine::GameObject* burger = UiObject("BurgerImage", p, {0.0f, 200.0f}, {260.0f, 260.0f});
    burger->AddComponent<engine::Image>()->sprite = "burger";
    offline->burgerImage = burger->GetComponent<engine::RectTransform>();
    offline->earningsBackground =
        UiObject("EarningsBackground", p, {0.0f, -60.0f}, {700.0f, 160.0f})
            ->GetComponent<engine::RectTransform>();
    offline->earningsText = Label("EarningsText", p, {-180.0f, -60.0f}, "+0", 56.0f);
    offline->adEarningsText = Label("AdEarningsText", p, {180.0f, -60.0f}, "+0", 56.0f);
    // This is only a starting text. No multiplier is passed to OfflineBonus here, so editing it or
    // the "Collect x3" caption does not change what is paid out.
    offline->adMultiplierText = Label("AdMultiplierText", p, {180.0f, 40.0f}, "x3", 48.0f);

    engine::Button* collect = CaptionedButton("CollectButton", p, {-180.0f, -260.0f}, "Collect");
    collect->onClick.AddListener(offline, [offline] { offline->CollectOfflineEarning(); });
    RewardedButton<OfflineEarningRewardedButton>("CollectWithAdButton", p, {180.0f, -260.0f},
                                                 "Collect x3")
        ->offlineBonus = offline;
    // "No thanks" takes the plain amount, as the collect button does.
    engine::Button* noThanks = CaptionedButton("NoThanksButton", p, {0.0f, -420.0f}, "No thanks");
    noThanks->onClick.AddListener(offline, [offline] { offline->CollectOfflineEarning(); });
    noThanks->gameObject->SetActive(false);
    offline->noThanksButton = noThanks;
    panel->SetActive(false);

    offline->moneyIconUI = scene.ui->money;
    // Both money markers hang under the owner rather than the panel, so closing the panel does not
    // deactivate them.
    offline->moneyStartPosition =
        UiObject("OfflineMoneyStart", owner->transform, {}, {10.0f, 10.0f})
            ->GetComponent<engine::RectTransform>();
    offline->moneyAimPosition =
        UiObject("OfflineMoneyAim", owner->transform, MoneyIconOnHud(scene), {10.0f, 10.0f})
            ->GetComponent<engine::RectTransform>();
}

// Collects foodsToSpawn from the food stations found in the scene, so they have to be built first.
// A station added later contributes nothing, and with no stations the list stays empty.
void BuildFridge(GameplayScene& scene) {
    if (!scene.layout.Has("Fridge")) return;
    engine::GameObject* fridge = scene.layout.Place("Fridge");
    auto* manager = fridge->AddComponent<FilledFridgeManager>();
    manager->playerServer = scene.player->GetComponent<v2::Player>();
    manager->foodCount = kFridgeFoods;
    engine::GameObject* door = engine::GameObject::Create("FoodSpawnPos", fridge->transform);
    door->transform->SetLocalPosition({0.0f, 1.5f, 0.0f});
    manager->foodSpawnPos = door->transform;
    // The foods of the stations open at the start, each once.
    for (FoodSpawnerBase* station : engine::FindObjectsOfType<FoodSpawnerBase>()) {
        // A station without a prefab is skipped. Prefabs are compared by address, so two stations
        // sharing one add it a single time.
        engine::GameObject* food = station->GetPrefab();
        if (!food) continue;
        bool known = false;
        for (const auto& kept : manager->foodsToSpawn) known = known || kept.Get() == food;
        if (!known) manager->foodsToSpawn.push_back(food);
    }

    engine::GameObject* model = PopupTemplate<FilledFridgePopupRewardedButton>("FridgePopup");
    // The popup in the scene is a copy of the model, so the settings and the manager link below
    // must go on the copy.
    engine::GameObject* popup = engine::Instantiate(model, fridge->transform);
    auto* rewardedPopup = popup->GetComponent<RewardedPopUp>();
    rewardedPopup->overrideDontShowPriceButton = true;
    // The reference is held as a base type, so the cast picks out the fridge's own button. If it
    // is empty or of another type, the popup stays without a link to the manager.
    if (auto* button =
            dynamic_cast<FilledFridgePopupRewardedButton*>(rewardedPopup->rewardedAdBase.Get()))
        button->filledFridgeManager = manager;
}

// The on-screen boost buttons in one HUD group, which the wheel hides.
void GroupOnScreenButtons(GameplayScene& scene) {
    engine::GameObject* group = UiObject("ButtonsCanvas", scene.hud->transform, {}, {0.0f, 0.0f});
    group->tag = "ButtonsCanvas";
    auto* rect = group->GetComponent<engine::RectTransform>();
    // Anchors at the parent's corners with a zero size delta make the group exactly as large as
    // the HUD. The buttons can then keep their local positions when they move into it and still
    // appear in the same place.
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    // Searches only the HUD's direct children and passes over a name it does not find. Renaming a
    // button where it is built, such as MagnetTimerButton in BuildMagnet, would therefore drop it
    // from the group without an error.
    for (const char* name : {"GoldRushButton", "VipDayButton", "MagnetTimerButton"})
        for (engine::Transform* child : scene.hud->transform->Children())
            if (child->gameObject->name == name) {
                child->SetParent(group->transform, false);
                // Moving the child alters the HUD's list of children, so the walk over them must
                // not go on.
                break;
            }
}

}  // namespace

void BuildRewardStations(GameplayScene& scene) {
    GroupOnScreenButtons(scene);
    BuildWheel(scene);
    BuildOfflineBonus(scene);
    BuildFridge(scene);
}

}  // namespace scenes
