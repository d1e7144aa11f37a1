/*
 * Fits the scene's existing platforms with what they need to grow: extension pads, templates for
 * added parts and their table slots, and a pay tile for platforms that have to be bought.
 * BuildGrowth makes two shared popup templates and one loader, then goes through kPlatforms,
 * finding each platform by type and reading its layout entries. The platforms must therefore be in
 * the scene before it runs. Extension and purchase are handled separately, so a platform can have
 * either, both or neither. Platforms to be bought are switched off, and their tiles are registered
 * with the loader.
 */
#include "scenes/GrowthFeature.h"

#include <optional>
#include <string>
#include <vector>

#include "ads/ExtendPartPopupRewardedButton.h"
#include "ads/PlatformUnlockPopupRewardedButton.h"
#include "core/PricingSettings.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/purchase/PlatformAndLandLoader.h"
#include "core/purchase/RewardedPopUp.h"
#include "core/service/Platform.h"
#include "core/service/Table.h"
#include "core/service/TableUnlock.h"
#include "growth/ExtendRestaurant.h"
#include "growth/PartSlotCreator.h"
#include "growth/PlatformParts.h"
#include "platform/GameObject.h"
#include "platform/JsonRead.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/ui/LookAtCamera.h"
#include "scenes/GameplayScene.h"
#include "scenes/PopupTemplate.h"
#include "scenes/RewardsFeature.h"

namespace scenes {
namespace {

// Layout entries read here, beside each platform entry "<Type>Platform":
//   {"name": "SushiUnlock", "position": [12, 0, -4]}          the pay tile
//   {"name": "SushiExtendPad", "position": [20, 0, 12],       the first pad
//    "firstPartPosition": [0, 0, 12], "partOffset": [0, 0, -6],
//    "parts": 2, "slotPoints": [[-4, 0, 0], [4, 0, 0]], "padOffset": [0, 0, 6]}
// firstPartPosition is local to the platform; slot points and the next pad's
// offset are local to a part. "parts" is how many part descriptions the
// platform has, which bounds its extensions unless remote limits say otherwise.
// The BBQ and Wine platforms open with their land (scenes/LandFeature.cpp),
// so they have no pay tile of their own.
struct GrowthPlatform {
    PlatformType type;
    bool bought;  // behind a pay tile
};
// Burger has no pay tile here, so this feature leaves it as active as it found it. The order of
// the rows is also the order in which pay tiles reach the loader: Sushi, Cafe, Pizza.
const GrowthPlatform kPlatforms[] = {{PlatformType::Burger, false}, {PlatformType::Sushi, true},
                                     {PlatformType::Cafe, true},    {PlatformType::Pizza, true},
                                     {PlatformType::BBQ, false},    {PlatformType::Wine, false}};

constexpr engine::Vector3 kPadSize{2.5f, 0.2f, 2.5f};

// Accepts just an array of exactly three numbers: [12, 0, -4] gives the vector (12, 0, -4), while
// [12, 0] or a missing field gives nullopt. The type checks come before the reads, so a malformed
// entry leads to the caller's default and not to a failed conversion.
std::optional<engine::Vector3> ReadVector(const nlohmann::json& entry, const char* field) {
    if (!entry.is_object() || !entry.contains(field)) return std::nullopt;
    const nlohmann::json& v = entry[field];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number())
        return std::nullopt;
    return engine::Vector3{engine::json::Get<float>(v[0]), engine::json::Get<float>(v[1]),
                           engine::json::Get<float>(v[2])};
}

engine::GameObject* Child(const std::string& name, engine::Transform* parent,
                          engine::Vector3 local = {}) {
    engine::GameObject* child = engine::GameObject::Create(name, parent);
    child->transform->SetLocalPosition(local);
    return child;
}

engine::Text* Label(const std::string& name, engine::Transform* parent) {
    auto* text = Child(name, parent, {0.0f, 0.3f, 0.0f})->AddComponent<engine::Text>();
    text->fontSize = 48.0f;
    text->alignment = engine::Text::Alignment::Center;
    return text;
}

// Serves both the pad placed in the scene and the pad inside a part template, so the two look and
// cost alike. The component is returned so that the caller can adjust it. The cloud starts
// inactive and is handed over for ExtendRestaurant to show.
ExtendRestaurant* AddPad(engine::GameObject* pad, PlatformType type) {
    auto* box = pad->AddComponent<engine::BoxCollider>();
    box->size = kPadSize;
    pad->AddComponent<engine::SpriteRenderer>()->sprite = "extend_pad";
    auto* extend = pad->AddComponent<ExtendRestaurant>();
    extend->platformType = type;
    extend->pricing = PricingSettings::For(type);
    extend->priceText = Label("PriceText", pad->transform);
    engine::GameObject* cloud = Child("Cloud", pad->transform, {0.0f, 0.5f, 0.0f});
    cloud->SetActive(false);
    extend->cloudParticle = cloud;
    return extend;
}

// A table slot of a part: the table pay tile with its hidden table.
engine::GameObject* SlotTemplate(PlatformType type) {
    const std::string typeName = EnumName(type);
    engine::GameObject* slot = engine::GameObject::CreateTemplate(typeName + "TableSlot");
    auto* box = slot->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {2.5f, 1.0f, 2.5f};
    auto* tile = slot->AddComponent<TableUnlock>();
    tile->platformType = type;
    tile->pricing = PricingSettings::For(type);
    tile->tableUnlockUI = Child("TileVisual", slot->transform);
    tile->scoreText = Label("PriceText", slot->transform);
    tile->scoreText->gameObject->AddComponent<LookAtCamera>();

    engine::GameObject* tableObject = Child("Table", slot->transform);
    auto* table = tableObject->AddComponent<Table>();
    table->platformType = type;
    // The three points are children of the table, so they move and turn with it. Sitting is one
    // unit along negative Z and serving one unit above the table's origin.
    table->sitPosition = Child("SitPosition", tableObject->transform, {0.0f, 0.0f, -1.0f});
    table->lookPosition = Child("LookPosition", tableObject->transform);
    table->servePosition = Child("ServePosition", tableObject->transform, {0.0f, 1.0f, 0.0f});
    engine::GameObject* sign = Child("VipTableSign", tableObject->transform, {0.0f, 2.5f, 0.0f});
    sign->transform->SetLocalScale(
        {TableBase::VipSignScale, TableBase::VipSignScale, TableBase::VipSignScale});
    // The sign has its own inactive flag, so showing the table doesn't show the sign along with
    // it.
    sign->SetActive(false);
    table->vipTableSign = sign;
    tableObject->SetActive(false);
    MarkTableObstacle(tableObject);
    tile->table = table;
    return slot;
}

// Without a padOffset the part gets no pad, which ends the chain: there is nothing on it to extend
// from. With one, the part carries the pad for the next extension.
engine::GameObject* PartTemplate(const std::string& name, PlatformType type,
                                 const std::vector<engine::Vector3>& slotPoints,
                                 std::optional<engine::Vector3> padOffset) {
    engine::GameObject* part = engine::GameObject::CreateTemplate(name);
    auto* creator = part->AddComponent<PartSlotCreator>();
    creator->platformType = type;
    creator->slotTransforms = slotPoints;
    if (padOffset) AddPad(Child("Pad", part->transform, *padOffset), type);
    return part;
}

// The first half sets up extension if the layout has a pad entry, the second half sets up purchase
// if the platform is bought. An early return in the second half leaves the first half's work in
// place.
void BuildPlatformGrowth(GameplayScene& scene, const GrowthPlatform& growth,
                         engine::GameObject* unlockPopup, engine::GameObject* extendPopup,
                         PlatformAndLandLoader* loader) {
    const SceneLayout& layout = scene.layout;
    const std::string typeName = EnumName(growth.type);
    // A land's platform waits inactive until its land is bought.
    Platform* platform = PlatformOfType(growth.type);
    // Stays null when the platform is missing; the return below keeps the rest of the function
    // from using it.
    engine::GameObject* object = platform ? platform->gameObject : nullptr;
    if (!platform) {
        // Only a layout that plans growth for this platform misses it.
        if (layout.Has(typeName + "Unlock") || layout.Has(typeName + "ExtendPad"))
            engine::Log::Warning("Growth: the scene has no " + typeName + " platform");
        return;
    }
    platform->newPlatformUnlockPopupRewardedPrefab = unlockPopup;
    platform->extendPartPopupRewardedPrefab = extendPopup;

    const std::string padName = typeName + "ExtendPad";
    const nlohmann::json& padEntry = layout.Entry(padName);
    // No pad entry means no PlatformParts component and no templates, so the platform can't be
    // extended. It can still have a pay tile.
    if (padEntry.is_object()) {
        std::vector<engine::Vector3> slotPoints;
        if (padEntry.contains("slotPoints") && padEntry["slotPoints"].is_array())
            for (const nlohmann::json& point : padEntry["slotPoints"]) {
                // ReadVector looks up a named field, so the bare point is wrapped in an object to
                // pass the same checks. A bad point is dropped and the others are kept: [[-4, 0,
                // 0], [4, 0]] yields one slot.
                nlohmann::json holder = {{"p", point}};
                if (auto v = ReadVector(holder, "p")) slotPoints.push_back(*v);
            }
        auto* parts = object->AddComponent<PlatformParts>();
        parts->platformType = growth.type;
        parts->firstPartPosition =
            ReadVector(padEntry, "firstPartPosition").value_or(engine::Vector3{});
        parts->newPlatformPartOffset =
            ReadVector(padEntry, "partOffset").value_or(engine::Vector3{0, 0, -6});
        // A missing "parts" counts as 1. A negative number is raised to 0 before the cast, since
        // -1 turned into an unsigned size would ask for an enormous list.
        parts->platformParts.resize(
            static_cast<std::size_t>(std::max(0, engine::json::Value(padEntry, "parts", 1))));
        parts->defaultSlotPart = SlotTemplate(growth.type);
        // Both part templates get the same slot points, so the last part has as many tables as the
        // others and differs from them in having no pad.
        parts->extendPart =
            PartTemplate(typeName + "Part", growth.type, slotPoints,
                         ReadVector(padEntry, "padOffset").value_or(engine::Vector3{0, 0, 6}));
        parts->lastExtendPart =
            PartTemplate(typeName + "LastPart", growth.type, slotPoints, std::nullopt);
        parts->buyWithButtonExtendSquare = "extend_pad_blank";
        // Placed under the platform, so the pad is hidden along with it until the platform is
        // opened.
        ExtendRestaurant* pad = AddPad(layout.Place(padName, object->transform), growth.type);
        pad->isFirstExtend = false;
    }

    if (!growth.bought) return;
    const std::string tileName = typeName + "Unlock";
    // With no tile there would be no way to buy the platform, so it is closed here and nothing is
    // registered with the loader. The extension parts set up above stay attached to it.
    if (!layout.Has(tileName)) {
        engine::Log::Warning("Growth: the layout has no " + tileName + "; " + typeName +
                             " stays closed");
        object->SetActive(false);
        return;
    }
    // The tile is placed beside the platform, under the same parent. As a child of the platform it
    // would disappear when the platform is switched off below, and nobody could step on it.
    engine::GameObject* tileObject = layout.Place(tileName, object->transform->Parent());
    auto* box = tileObject->AddComponent<engine::BoxCollider>();
    box->size = kPadSize;
    auto* tile = tileObject->AddComponent<NewPlatformUnlock>();
    tile->platformType = growth.type;
    tile->platform = platform;
    tile->pricing = PricingSettings::For(growth.type);
    // The tile holds the platform twice: as a component in platform and as a whole object in
    // shopPart, the same object that is switched off below.
    tile->shopPart = object;
    engine::GameObject* sign = Child("Price", tileObject->transform, {0.0f, 0.1f, 0.0f});
    sign->AddComponent<engine::SpriteRenderer>()->sprite = "platform_unlock";
    tile->priceObj = sign;
    tile->priceText = Label("PriceText", sign->transform);
    tile->blankPriceSprite = "platform_unlock_blank";
    tile->mainFoodSprite = typeName;
    engine::GameObject* confetti = Child("Confetti", tileObject->transform, {0.0f, 0.5f, 0.0f});
    confetti->SetActive(false);
    tile->unlockConfetti = confetti;
    engine::GameObject* caption = engine::GameObject::CreateTemplate(typeName + "NewAreaText");
    caption->AddComponent<engine::Text>()->text = "New area!";
    tile->newAreaText = caption;
    // The platform is hidden once its tile is complete. The tile is then added to the loader's
    // list, and tiles missing from that list are unknown to the loader.
    object->SetActive(false);
    loader->platformUnlocks.push_back(tile);
}

}  // namespace

// The popups and the loader are made once, before the loop, and shared by the platforms. The
// loader is added even if no platform ends up with a tile, in which case its list gets no entries
// from here.
void BuildGrowth(GameplayScene& scene) {
    engine::GameObject* unlockPopup =
        PopupTemplate<PlatformUnlockPopupRewardedButton>("PlatformUnlockPopup");
    engine::GameObject* extendPopup =
        PopupTemplate<ExtendPartPopupRewardedButton>("ExtendPartPopup");
    auto* loader = scene.managers->AddComponent<PlatformAndLandLoader>();
    for (const GrowthPlatform& growth : kPlatforms)
        BuildPlatformGrowth(scene, growth, unlockPopup, extendPopup, loader);
}

}  // namespace scenes
