/*
 * Puts the purchasable lands on the world map: for each row of a fixed table whose entry the
 * layout holds, it creates a tile and the objects that the tile's BuyNewLand component works with.
 * BuildLands checks that there is a map and passes each row to BuildLand, which creates the
 * building, cloud, cover and tile. BuildLand then lets BuildPanel add the HUD panel and
 * CollectLandObjects gather the land's own objects. The results end up in the fields of
 * BuyNewLand, which handles the button clicks. Map, HUD and player must exist before this runs.
 */
#include "scenes/LandFeature.h"

#include <string>

#include "ads/LandUnlockRewardedButton.h"
#include "core/GameTypes.h"
#include "core/service/Platform.h"
#include "growth/BuyNewLand.h"
#include "growth/MapIndicatorsUI.h"
#include "growth/MapTransition.h"
#include "platform/GameObject.h"
#include "platform/JsonRead.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/GameplayScene.h"

namespace scenes {
namespace {

// Layout entries read here, one per land sold on the map:
//   {"name": "BBQNewLand", "position": [0, 0, -300], "price": 5000, "loadLandDelay": 1.5,
//    "platform": "BBQPlatform", "activate": ["BBQPlatform", "FoodStation"],
//    "playerStart": [70, 0, -8]}
// The tile stands on the map (default: at the land's restaurant marker);
// "activate" names objects directly under the land's root, placed inactive,
// that the purchase switches on; "platform" the one among them that is the
// land's restaurant platform.
struct SoldLand {
    LandType land;
    // Also forms the layout key and the building's sprite name: "BBQ" leads to the entry
    // "BBQNewLand" and the sprite "map_shop_BBQ", so a changed prefix needs matching layouts and
    // art.
    const char* prefix;  // of the scene objects' names
    const char* marker;  // the land's restaurant on the map
};
// A row whose "NewLand" entry is absent from the layout is skipped, so a level can sell one of
// these lands, both or neither.
const SoldLand kLands[] = {{LandType::BBQLand, "BBQ", "MapRestaurantBBQ"},
                           {LandType::WineLand, "Wine", "MapRestaurantWine"}};

constexpr int kDefaultPrice = 5000;
constexpr float kDefaultLoadDelay = 1.5f;
constexpr engine::Vector3 kTileSize{6.0f, 0.2f, 6.0f};

// The offset is relative to the parent. Callers that need a world position set it afterwards with
// SetPosition.
engine::GameObject* Child(const std::string& name, engine::Transform* parent,
                          engine::Vector3 local = {}) {
    engine::GameObject* child = engine::GameObject::Create(name, parent);
    child->transform->SetLocalPosition(local);
    return child;
}

engine::GameObject* Sprite(const std::string& name, engine::Transform* parent,
                           const std::string& sprite, engine::Vector3 local = {}) {
    engine::GameObject* object = Child(name, parent, local);
    object->AddComponent<engine::SpriteRenderer>()->sprite = sprite;
    return object;
}

engine::Text* UiText(const std::string& name, engine::Transform* parent, engine::Vector2 at) {
    auto* label = UiObject(name, parent, at, {320.0f, 80.0f})->AddComponent<engine::Text>();
    label->fontSize = 48.0f;
    label->alignment = engine::Text::Alignment::Center;
    return label;
}

// Takes the field whole or not at all: [70, 0, -8] is read, while [70, 0] or an array with a
// string in it yields the fallback rather than a half-filled vector. The contains test must come
// before the lookup, because operator[] on a const json object is undefined for a missing key.
engine::Vector3 ReadVector(const nlohmann::json& entry, const char* field, engine::Vector3 fallback) {
    if (!entry.is_object() || !entry.contains(field)) return fallback;
    const nlohmann::json& v = entry[field];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number())
        return fallback;
    return {engine::json::Get<float>(v[0]), engine::json::Get<float>(v[1]),
            engine::json::Get<float>(v[2])};
}

// The buy panel on the HUD, hidden until the tile is tapped.
void BuildPanel(GameplayScene& scene, BuyNewLand* tile, const std::string& prefix) {
    engine::GameObject* panel =
        UiObject(prefix + "LandBuyPanel", scene.hud->transform, {0.0f, 0.0f}, {900.0f, 1000.0f});
    panel->AddComponent<engine::Image>()->sprite = "land_buy_panel";
    tile->bgLights = UiObject("BgLights", panel->transform, {0.0f, 200.0f}, {700.0f, 700.0f})
                         ->GetComponent<engine::RectTransform>();
    tile->saleImage = UiObject("SaleImage", panel->transform, {0.0f, 200.0f}, {400.0f, 400.0f})
                          ->GetComponent<engine::RectTransform>();
    engine::Button* buy =
        UiButton(prefix + "LandBuyButton", panel->transform, {-200.0f, -300.0f}, {320.0f, 150.0f});
    buy->onClick.AddListener(tile, [tile] { tile->BuyButtonClick(); });
    tile->buyNewLandButton = buy;
    // A child of the button, so its zero offset is the button's centre and it is shown and hidden
    // along with the button.
    tile->newLandPriceText = UiText("PriceText", buy->transform, {0.0f, 0.0f});
    engine::Button* ad = UiButton(prefix + "LandBuyWithAdButton", panel->transform,
                                  {200.0f, -300.0f}, {320.0f, 150.0f});
    // Tile and ad button point at each other, so both links have to be set here.
    auto* adButton = ad->gameObject->AddComponent<LandUnlockRewardedButton>();
    adButton->buyNewLand = tile;
    tile->landUnlockRewardedButton = adButton;
    tile->newLandPriceWithAdText = UiText("PriceText", ad->transform, {0.0f, 0.0f});
    engine::Button* close = UiButton(prefix + "LandBuyCloseButton", panel->transform,
                                     {390.0f, 450.0f}, {100.0f, 100.0f});
    close->onClick.AddListener(tile, [tile] { tile->CloseNewLandPanel(); });
    panel->SetActive(false);
    tile->newLandPanel = panel;
}

// The objects under the land's root that the purchase switches on.
void CollectLandObjects(const nlohmann::json& entry, engine::GameObject* landRoot,
                        BuyNewLand* tile) {
    // A named empty array serves as the fallback for a missing "activate" and for one that is not
    // an array; either way the loop runs zero times. As both branches of each conditional are
    // const lvalues, the json is referenced and not copied.
    const nlohmann::json none = nlohmann::json::array();
    const nlohmann::json& names = entry.contains("activate") ? entry["activate"] : none;
    const std::string platform = engine::json::Value(entry, "platform", std::string());
    for (const nlohmann::json& name : names.is_array() ? names : none) {
        if (!name.is_string()) continue;
        // A land without a root object takes the same path as a misspelt name: each entry is
        // reported and skipped, and the loop goes on with the rest.
        engine::Transform* found =
            landRoot ? landRoot->transform->Find(name.get<std::string>()) : nullptr;
        if (!found) {
            engine::Log::Warning("Land tile '" + tile->gameObject->name + "' names '" +
                                 name.get<std::string>() + "', which its land does not hold");
            continue;
        }
        // Waits switched off until the land is bought.
        found->gameObject->SetActive(false);
        tile->otherPlatformParents.emplace_back(found->gameObject);
        // The comparison is made only for objects found through "activate", so the name given as
        // "platform" has to be in that list too, or platformOfNewLand is not set here.
        if (found->gameObject->name == platform)
            tile->platformOfNewLand = found->gameObject->GetComponent<Platform>();
    }
}

// The order matters: cloud and cover copy the building's world position, the panel's buttons need
// the tile, and the collected objects are stored in the tile.
void BuildLand(GameplayScene& scene, const SoldLand& sold) {
    const SceneLayout& layout = scene.layout;
    const std::string prefix = sold.prefix;
    const std::string name = prefix + "NewLand";
    if (!layout.Has(name)) return;
    const nlohmann::json& entry = layout.Entry(name);
    engine::Transform* map = scene.worldMap->transform;
    // The fallback for building and tile when the entry has no position of its own: the layout's
    // place for the land's marker, or the map's own position if the marker has none either.
    const engine::Vector3 markerAt = layout.Position(sold.marker, map->Position());

    // The land's restaurant building, revealed by the purchase.
    engine::GameObject* shop = Sprite(prefix + "MapShop", map, "map_shop_" + prefix);
    // Reads the tile's own entry, so building and tile stand at the same spot. With "position":
    // [0, 0, -300] the building goes there, the cloud to [0, 1, -300] and the cover to [0, 0,
    // -300].
    shop->transform->SetPosition(layout.Position(name, markerAt));
    shop->SetActive(false);
    engine::GameObject* cloud = Child(prefix + "LandCloud", map);
    cloud->transform->SetPosition(shop->transform->Position() + engine::Vector3{0.0f, 1.0f, 0.0f});
    // Not looping, so each activation gives one burst instead of a lasting cloud.
    cloud->AddComponent<engine::ParticleSystem>()->loop = false;
    cloud->SetActive(false);
    // The cover over the land on the map, gone once it is bought.
    engine::GameObject* cover = Sprite(prefix + "LandCover", map, "map_land_cover");
    cover->transform->SetPosition(shop->transform->Position());

    engine::GameObject* object = layout.Place(name, map, markerAt);
    auto* box = object->AddComponent<engine::BoxCollider>();
    // A trigger reports contact without blocking movement, so the tile is no obstacle on the map.
    box->isTrigger = true;
    box->size = kTileSize;
    auto* tile = object->AddComponent<BuyNewLand>();
    tile->landType = sold.land;
    // An entry without "price" sells the land for 5000, and one without "loadLandDelay" gets 1.5.
    tile->newLandPrice = engine::json::Value(entry, "price", kDefaultPrice);
    tile->loadLandDelay = engine::json::Value(entry, "loadLandDelay", kDefaultLoadDelay);
    // The fallback is the player's position at build time; later movement does not change it.
    tile->playerStartPositionOnNewShop =
        ReadVector(entry, "playerStart", scene.player->transform->Position());
    tile->shopToUnlock = shop;
    tile->cloudParticle = cloud;
    tile->objectsToDestroy.emplace_back(cover);
    tile->player = scene.player;
    tile->mapTransition = scene.map;
    tile->mapCamera = scene.map->mapCamera;
    // The search includes inactive objects, but it can find the indicators only if they were
    // created before this runs.
    tile->mapIndicatorsUI = engine::FindObjectOfType<MapIndicatorsUI>(true);

    tile->saleSign = Sprite(prefix + "ForSale", object->transform, "land_for_sale", {0, 1.5f, 0});
    // The tutorial's lock over the tile; the land stands unlocked unless it puts it on.
    Sprite(prefix + "LandLock", object->transform, "land_lock", {0, 2.0f, 0})->SetActive(false);
    tile->plusSprite = Sprite("PlusSprite", object->transform, "land_plus", {0, 0.5f, 0});
    tile->plusSprite->transform->SetLocalScale({6.0f, 6.0f, 6.0f});
    tile->lineAreaIndicator = Sprite("LineAreaIndicator", object->transform, "land_area_line");
    auto* fill = Child("AreaSprite", object->transform)->AddComponent<engine::SpriteRenderer>();
    fill->sprite = "land_area";
    // Only the alpha is changed: the fill is active but invisible until something raises it.
    fill->color.a = 0.0f;
    tile->areaSprite = fill;

    // Both calls write into the tile, and the second also uses the tile's object name in its
    // warnings, so they come after the tile is set up.
    BuildPanel(scene, tile, prefix);
    CollectLandObjects(entry, scene.Land(sold.land), tile);
}

}  // namespace

void BuildLands(GameplayScene& scene) {
    // BuildLand dereferences both the map object and its transition, so a scene lacking either
    // gets no land tiles.
    if (!scene.worldMap || !scene.map) return;
    for (const SoldLand& sold : kLands) BuildLand(scene, sold);
}

}  // namespace scenes
