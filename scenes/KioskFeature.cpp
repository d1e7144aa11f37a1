/*
 * Builds the kiosk business on the world map: walkable ground, the sale areas with their hidden
 * buildings, one upgrade panel for all kiosks, and a pool of passers-by. BuildKiosks fills a
 * KioskMap that carries the shared pieces from step to step. The spawner and the panel come first
 * because kiosks store pointers to them, and the customers come last because they copy the pickup
 * points that the kiosks record. Nothing is built without a world map and at least one kiosk
 * entry.
 */
#include "scenes/KioskFeature.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ads/KioskBuyRewardedButton.h"
#include "ads/KioskUpgradeRewardedButton.h"
#include "core/GameTypes.h"
#include "growth/MapTransition.h"
#include "growth/kiosk/KioskBuyer.h"
#include "growth/kiosk/KioskCustomer.h"
#include "growth/kiosk/KioskCustomerSpawner.h"
#include "growth/kiosk/KioskIndicator.h"
#include "growth/kiosk/KioskSettings.h"
#include "growth/kiosk/KioskUpgradeCanvasManager.h"
#include "platform/GameObject.h"
#include "platform/JsonRead.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/WalkableArea.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/GameplayScene.h"

namespace scenes {
namespace {

// Layout entries read here (positions in world units, the map's camera looks
// straight down on them):
//   {"name": "MapWalkableArea", "position": [0, 0, -300], "size": [110, 50]}
//   {"name": "HotdogKiosk", "position": [-15, 0, -312]}        a sale area, one per
//   {"name": "HotdogKioskPickup", "position": [-15, 0, -316]}   style (Hotdog, Donut,
//   {"name": "HotdogKioskCamera", "position": [-15, 30, -312],  Icecream); a style
//    "rotation": [90, 0, 0]}                                    without one has none
//   {"name": "KioskCustomers", "position": [-50, 0, -300], "count": 4, "spawnRate": 10}
//   {"name": "KioskCustomerExit", "position": [50, 0, -300]}
// The pickup point defaults to 4 units in front of the kiosk, the camera to
// 30 units above it.
constexpr KioskStyle kStyles[] = {KioskStyle::Hotdog, KioskStyle::Donut, KioskStyle::Icecream};
// Relative to the building, which stands at the kiosk's position: a kiosk at height 0 has its ring
// centred at 3. Keep it above the sale area's flat box and below the cameras, which default to 30.
constexpr engine::Vector3 kRingOffset{0.0f, 3.0f, 0.0f};

// The position is set after parenting, so it is an offset from the parent and not a place in the
// world.
engine::GameObject* Child(const std::string& name, engine::Transform* parent,
                          engine::Vector3 local = {}) {
    engine::GameObject* child = engine::GameObject::Create(name, parent);
    child->transform->SetLocalPosition(local);
    return child;
}

// The text may be left out; the labels made in this way start empty and are filled by the
// component that holds them.
engine::Text* UiText(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                     const std::string& text = {}) {
    auto* label = UiObject(name, parent, at, {360.0f, 80.0f})->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = 44.0f;
    label->alignment = engine::Text::Alignment::Center;
    return label;
}

// Lives only while BuildKiosks runs. The spawner and panel pointers have to be set before the
// first BuildKiosk call, which dereferences the panel.
struct KioskMap {
    engine::GameObject* root = nullptr;
    KioskCustomerSpawner* spawner = nullptr;
    KioskUpgradeCanvasManager* panel = nullptr;
    // Starts with three empty references. A style without a kiosk leaves its slot empty, which
    // keeps the indexes of the others unchanged.
    std::vector<engine::Ref<engine::Transform>> pickups{3};  // by KioskCustomer::StyleIndex
};

// Without the entry no ground is made at all; with an entry but no usable size, the area keeps its
// default size.
void BuildWalkableArea(const SceneLayout& layout, engine::GameObject* root) {
    const nlohmann::json& entry = layout.Entry("MapWalkableArea");
    if (!entry.is_object()) return;
    engine::GameObject* floor = layout.Place("MapWalkableArea", root->transform);
    auto* area = floor->AddComponent<engine::WalkableArea>();
    // The key is tested first because indexing a const json object with a missing key is not
    // allowed. The conditional yields a temporary value, which the const reference keeps alive
    // until the function ends.
    const nlohmann::json& size = entry.contains("size") ? entry["size"] : nlohmann::json();
    // Accepts exactly two numbers. The second one is depth, not height: [110, 50] becomes {110, 0,
    // 50}.
    if (size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number())
        area->size = {engine::json::Get<float>(size[0]), 0.0f, engine::json::Get<float>(size[1])};
}

// One panel serves all styles. BuildKiosk later adds a camera and a ring for each kiosk to the
// manager returned here.
KioskUpgradeCanvasManager* BuildUpgradePanel(GameplayScene& scene, engine::GameObject* root) {
    auto* manager = root->AddComponent<KioskUpgradeCanvasManager>();
    manager->mapCamera = scene.map->mapCamera;
    engine::Transform* hud = scene.hud->transform;

    // The mask hangs under a small parent of its own, so the manager can move the parent and
    // resize the mask separately.
    engine::GameObject* maskParent = UiObject("KioskMaskParent", hud, {0.0f, 0.0f}, {10.0f, 10.0f});
    manager->maskParent = maskParent->GetComponent<engine::RectTransform>();
    // Has no size of its own at rest, while the dark sheet inside it starts at the manager's
    // MaskRestSize.
    engine::GameObject* mask =
        UiObject("KioskMaskPanel", maskParent->transform, {0.0f, 0.0f}, {0.0f, 0.0f});
    mask->AddComponent<engine::Image>()->sprite = "kiosk_mask";
    engine::GameObject* black = UiObject("KioskMaskBlackBackground", mask->transform, {0.0f, 0.0f},
                                         KioskUpgradeCanvasManager::MaskRestSize);
    auto* blackImage = black->AddComponent<engine::Image>();
    blackImage->color = engine::Color{0.0f, 0.0f, 0.0f, 0.7f};
    // The dark sheet is decoration, so it must not catch taps meant for what lies beneath it.
    blackImage->raycastTarget = false;
    // Hides the dark sheet as well, since it is a child of the mask.
    mask->SetActive(false);
    manager->kioskMaskPanel = mask->GetComponent<engine::RectTransform>();
    manager->kioskMaskBlackBackground = blackImage;

    // The panel's card at the bottom of the screen; its parts fly in and out.
    engine::GameObject* card =
        UiObject("KioskUpgradePanel", hud, {0.0f, -560.0f}, {900.0f, 560.0f});
    // Hides a part and registers its rect with the manager in one step. The list follows the order
    // of the calls: identity, name, income, level bar, upgrade button, close button. The card
    // itself stays active, so a part left out of this list and not hidden would be visible all the
    // time.
    auto add = [manager](engine::GameObject* element) {
        element->SetActive(false);
        manager->uiElements.emplace_back(element->GetComponent<engine::RectTransform>());
        return element;
    };
    engine::GameObject* identity =
        add(UiObject("KioskIdentity", card->transform, {-330.0f, 180.0f}, {140.0f, 140.0f}));
    manager->kioskIdentityImage = identity->AddComponent<engine::Image>();
    manager->kioskIdentityEnabledSprite = "kiosk_identity";
    manager->kioskNameEnabledColor = engine::Color::white();
    // The wrapper is registered, not the label, so the label is hidden and moved along with it.
    manager->kioskNameText = UiText(
        "KioskNameText",
        add(UiObject("KioskName", card->transform, {0.0f, 200.0f}, {400.0f, 90.0f}))->transform,
        {0.0f, 0.0f});
    manager->kioskMoneyPerMinuteText = UiText(
        "KioskMoneyPerMinuteText",
        add(UiObject("KioskIncome", card->transform, {0.0f, 110.0f}, {400.0f, 80.0f}))->transform,
        {0.0f, 0.0f});
    engine::GameObject* bar =
        add(UiObject("KioskLevelBar", card->transform, {0.0f, 20.0f}, {600.0f, 60.0f}));
    // The fill has the full 600 by 60 of the bar, so it shows a complete bar until the manager
    // sets it.
    manager->levelBarFill = UiObject("Fill", bar->transform, {0.0f, 0.0f}, {600.0f, 60.0f})
                                ->AddComponent<engine::Image>();
    manager->levelBarText = UiText("LevelText", bar->transform, {0.0f, 0.0f});

    engine::Button* upgrade =
        UiButton("KioskUpgradeButton", card->transform, {-200.0f, -140.0f}, {300.0f, 140.0f});
    add(upgrade->gameObject);
    manager->upgradeButton = upgrade;
    manager->kioskPriceText = UiText("PriceText", upgrade->transform, {0.0f, 0.0f});

    engine::Button* adUpgrade =
        UiButton("KioskUpgradeWithAdButton", card->transform, {200.0f, -140.0f}, {300.0f, 140.0f});
    auto* adButton = adUpgrade->gameObject->AddComponent<KioskUpgradeRewardedButton>();
    adButton->upgradeManager = manager;
    manager->rewardedButtonManager = adButton;
    manager->wasPriceText = UiText("WasPriceText", adUpgrade->transform, {0.0f, -50.0f});
    manager->upgradeWithAdButton = adUpgrade;
    // Hidden here and not passed to add, so it is not among the moving parts. The manager reaches
    // it through its own field.
    adUpgrade->gameObject->SetActive(false);

    engine::Button* quit =
        UiButton("KioskUpgradeCloseButton", card->transform, {390.0f, 230.0f}, {100.0f, 100.0f});
    add(quit->gameObject);
    quit->onClick.AddListener(manager, [manager] { manager->QuitUpgradePanelButton(); });
    return manager;
}

// The buy panel of one kiosk on the HUD, hidden until its sale area is tapped.
void BuildBuyPanel(GameplayScene& scene, KioskBuyer* buyer, const std::string& styleName) {
    // Each kiosk has its own buy panel, unlike the shared upgrade panel, so its handlers can be
    // bound to one buyer.
    engine::GameObject* panel = UiObject(styleName + "KioskBuyPanel", scene.hud->transform,
                                         {0.0f, 0.0f}, {900.0f, 1000.0f});
    panel->AddComponent<engine::Image>()->sprite = "kiosk_buy_panel";
    // Centred on the same point as the sale image and larger: 700 against 400, so the lights show
    // 150 beyond it on each side.
    buyer->bgLights = UiObject("BgLights", panel->transform, {0.0f, 200.0f}, {700.0f, 700.0f})
                          ->GetComponent<engine::RectTransform>();
    buyer->saleImage = UiObject("SaleImage", panel->transform, {0.0f, 200.0f}, {400.0f, 400.0f})
                           ->GetComponent<engine::RectTransform>();
    engine::Button* buy =
        UiButton("KioskBuyButton", panel->transform, {-200.0f, -300.0f}, {320.0f, 150.0f});
    buy->onClick.AddListener(buyer, [buyer] { buyer->BuyKiosk(); });
    buyer->buyKioskButton = buy;
    buyer->priceText = UiText("PriceText", buy->transform, {0.0f, 0.0f});
    engine::Button* ad =
        UiButton("KioskBuyWithAdButton", panel->transform, {200.0f, -300.0f}, {320.0f, 150.0f});
    // The buyer and the ad button refer to each other; the ad button gets no click listener here.
    auto* adButton = ad->gameObject->AddComponent<KioskBuyRewardedButton>();
    adButton->buyer = buyer;
    buyer->kioskBuyRewardedButton = adButton;
    buyer->priceWithAdText = UiText("PriceText", ad->transform, {0.0f, 0.0f});
    engine::Button* close =
        UiButton("KioskBuyCloseButton", panel->transform, {390.0f, 450.0f}, {100.0f, 100.0f});
    close->onClick.AddListener(buyer, [buyer] { buyer->CloseKioskBuyPanel(); });
    // Hidden once its parts are in place. The buyer keeps the panel so that it can open and close
    // it.
    panel->SetActive(false);
    buyer->kioskBuyPanel = panel;
}

void BuildKiosk(GameplayScene& scene, KioskMap& map, KioskStyle style) {
    const SceneLayout& layout = scene.layout;
    const std::string styleName = EnumName(style);
    const std::string name = styleName + "Kiosk";
    // A style without an entry gets no building, camera or pickup point, so its camera field and
    // pickup slot stay unset.
    if (!layout.Has(name)) return;
    const engine::Vector3 at = layout.Position(name);
    // The ring and the buyer share this one object, so both work on the same settings.
    std::shared_ptr<KioskSettings> settings = KioskSettings::For(style);

    // The building stands beside the sale area, not under it: a bought
    // kiosk's buyer switches its own object off at start.
    engine::GameObject* building =
        engine::GameObject::Create(name + "Building", map.root->transform);
    building->transform->SetPosition(at);
    building->AddComponent<engine::SpriteRenderer>()->sprite = "kiosk_" + styleName;
    // The ring is created as a child of the building, so it is hidden too until the buyer's
    // kioskObject is switched on.
    building->SetActive(false);

    // The ring floats above the sale area, so a tap from the map camera
    // meets it first.
    engine::GameObject* ring = Child(name + "Indicator", building->transform, kRingOffset);
    auto* ringBox = ring->AddComponent<engine::BoxCollider>();
    ringBox->isTrigger = true;
    ringBox->size = {4.0f, 0.5f, 4.0f};
    auto* indicator = ring->AddComponent<KioskIndicator>();
    indicator->kioskSettings = settings;
    indicator->kioskUIManager = map.panel;
    engine::GameObject* ringPanel = Child("IndicatorPanel", ring->transform);
    indicator->kioskIndicatorPanel = engine::EnsureRectTransform(ringPanel);
    indicator->fillImage = Child("Fill", ringPanel->transform)->AddComponent<engine::Image>();
    indicator->moneyPerMinuteText =
        Child("MoneyPerMinute", ringPanel->transform)->AddComponent<engine::Text>();
    // The shared panel collects the rings of all kiosks, in the order in which they are built.
    map.panel->kioskIndicators.emplace_back(ring);

    engine::GameObject* area = layout.Place(name, map.root->transform);
    auto* box = area->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    // Wide but only 0.2 high, so it lies flat on the ground below the ring.
    box->size = {6.0f, 0.2f, 6.0f};
    auto* buyer = area->AddComponent<KioskBuyer>();
    buyer->kioskSettings = settings;
    buyer->kioskObject = building;
    buyer->kioskCustomerSpawner = map.spawner;
    engine::GameObject* sign = Child("SaleSign", area->transform, {0.0f, 1.5f, 0.0f});
    sign->AddComponent<engine::SpriteRenderer>()->sprite = "kiosk_sale_sign";
    buyer->saleSign = sign;
    engine::GameObject* outline = Child("AreaIndicator", area->transform);
    auto* fill = outline->AddComponent<engine::SpriteRenderer>();
    fill->sprite = "kiosk_area";
    // The area sprite starts fully transparent; the buyer holds it in areaSprite and can fade it
    // in.
    fill->color.a = 0.0f;
    buyer->areaIndicator = outline;
    buyer->areaSprite = fill;
    engine::GameObject* particles = Child("PopupParticle", area->transform, {0.0f, 1.0f, 0.0f});
    particles->SetActive(false);
    // Plays once instead of repeating, and starts switched off, so nothing bursts while the scene
    // is being built.
    particles->AddComponent<engine::ParticleSystem>()->loop = false;
    buyer->popupParticle = particles;
    BuildBuyPanel(scene, buyer, styleName);

    engine::GameObject* camera =
        layout.Place(name + "Camera", map.root->transform, at + engine::Vector3{0.0f, 30.0f, 0.0f});
    // Only a camera without a layout entry is turned to look straight down. With an entry, the
    // rotation that Place gave it is kept.
    if (!layout.Has(name + "Camera")) camera->transform->SetEulerAngles({90.0f, 0.0f, 0.0f});
    camera->AddComponent<engine::Camera>()->priority = 30;  // over the map camera
    // Its priority is above the map camera's, so it has to stay off until the upgrade panel looks
    // at this kiosk.
    camera->SetActive(false);
    // The manager has a separate camera field for each style, so a new style needs a field and a
    // case here.
    switch (style) {
        case KioskStyle::Hotdog:
            map.panel->hotdogCamera = camera;
            break;
        case KioskStyle::Donut:
            map.panel->donutCamera = camera;
            break;
        case KioskStyle::Icecream:
            map.panel->icecreamCamera = camera;
            break;
    }
    // The fallback lies 4 units along negative z: a kiosk at z -312 gets its pickup point at z
    // -316.
    engine::GameObject* pickup =
        layout.Place(name + "Pickup", map.root->transform, at + engine::Vector3{0.0f, 0.0f, -4.0f});
    // Uses StyleIndex and not the loop's position, because customers look the points up by that
    // index. A new style needs a larger pickups list as well.
    map.pickups[static_cast<std::size_t>(KioskCustomer::StyleIndex(style))] = pickup->transform;
}

// Makes a fixed pool of customers up front, and the spawner gets the finished list. Both values
// have defaults, 4 customers and a spawn rate of 10.
void BuildPassersBy(const SceneLayout& layout, KioskMap& map) {
    const nlohmann::json& entry = layout.Entry("KioskCustomers");
    // A negative count is treated as zero, which leaves the spawner with an empty pool.
    const int count = std::max(0, engine::json::Value(entry, "count", 4));
    map.spawner->customerSpawnRate = engine::json::Value(entry, "spawnRate", 10.0f);
    engine::GameObject* spawn = layout.Place("KioskCustomers", map.root->transform);
    // Without an exit entry the customers leave at the point where they appear.
    engine::GameObject* exit =
        layout.Place("KioskCustomerExit", map.root->transform, spawn->transform->Position());
    // This order becomes the order of kioskFoods in each customer, and it differs from that of
    // kStyles. Do not sort one to match the other.
    const char* foods[] = {"KioskIcecream", "KioskDonut", "KioskHotdog"};
    for (int i = 0; i < count; ++i) {
        engine::GameObject* object = engine::GameObject::Create(
            "KioskCustomer" + std::to_string(i + 1), map.root->transform);
        // Switched off before the agent and the customer component are added, so nobody walks
        // until the customer is activated. The position is also set before the agent exists, so
        // the agent begins at the spawn point.
        object->SetActive(false);
        object->transform->SetPosition(spawn->transform->Position());
        auto* agent = object->AddComponent<engine::NavMeshAgent>();
        agent->speed = 3.0f;
        agent->stoppingDistance = 0.3f;
        engine::GameObject* body = Child("Body", object->transform);
        auto* customer = object->AddComponent<KioskCustomer>();
        customer->agent = agent;
        customer->animator = body->AddComponent<engine::Animator>();
        customer->spawnPosition = spawn->transform;
        customer->exitPoint = exit->transform;
        customer->foodPickupPoints = map.pickups;
        for (const char* food : foods) {
            engine::GameObject* carried = Child(food, object->transform, {0.0f, 1.5f, 0.5f});
            // All three foods are created on each customer and hidden, so showing one is enough to
            // make the customer carry it.
            carried->SetActive(false);
            customer->kioskFoods.emplace_back(carried);
        }
        map.spawner->kioskCustomers.emplace_back(object);
    }
}

}  // namespace

void BuildKiosks(GameplayScene& scene) {
    const SceneLayout& layout = scene.layout;
    bool any = false;
    // One kiosk entry is enough. The walkable area and customer entries do not count, so on their
    // own they build nothing.
    for (KioskStyle style : kStyles) any = any || layout.Has(EnumName(style) + "Kiosk");
    if (!any || !scene.worldMap) return;

    KioskMap map;
    map.root = engine::GameObject::Create("Kiosks", scene.worldMap->transform);
    BuildWalkableArea(layout, map.root);
    // The spawner waits inactive until a kiosk buyer switches it on.
    engine::GameObject* spawnerObject =
        engine::GameObject::Create("KioskCustomerSpawner", map.root->transform);
    // Switched off before its component is added, so the spawner cannot begin while its customer
    // list is still empty.
    spawnerObject->SetActive(false);
    map.spawner = spawnerObject->AddComponent<KioskCustomerSpawner>();
    map.panel = BuildUpgradePanel(scene, map.root);
    // The pickup points come first: every passer-by takes the whole list.
    for (KioskStyle style : kStyles) BuildKiosk(scene, map, style);
    // Also fills the spawner's customer list, so the spawner is complete only after this call.
    BuildPassersBy(layout, map);
}

}  // namespace scenes
