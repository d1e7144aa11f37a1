/*
 * Creates the level's exit portal and the key collecting that belongs to it. BuildPortal decides
 * whether the level gets one, BuildPortalObject sets up the world object, its HUD popup and the
 * loading screen, and BuildKeyManager links a PortalKeyManager to the resulting Portal. The portal
 * therefore has to be built first, and the scene's player, HUD and managers object must already
 * exist.
 */
#include "scenes/PortalFeature.h"

#include <string>

#include "core/carrying/Player.h"
#include "growth/Portal.h"
#include "growth/PortalKeyManager.h"
#include "platform/GameObject.h"
#include "platform/JsonRead.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/GameplayScene.h"

namespace scenes {
namespace {

// The layout entry, in land-based levels only:
//   {"name": "Portal", "position": [0, 0, -22], "keys": 3}
// "keys" is how many portal keys (one per table the player unlocks) open it.
constexpr int kDefaultKeys = 3;

engine::Text* HudText(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                      engine::Vector2 size, const std::string& text) {
    auto* label = UiObject(name, parent, at, size)->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = 48.0f;
    label->alignment = engine::Text::Alignment::Center;
    return label;
}

// Returns the finished Portal so that the key manager can point at it. Popup and loading screen
// start hidden, and the Portal holds the references needed to show them.
Portal* BuildPortalObject(GameplayScene& scene) {
    const SceneLayout& layout = scene.layout;
    engine::GameObject* object = layout.Place("Portal");
    object->AddComponent<engine::SpriteRenderer>()->sprite = "portal";
    // The player walks with a kinematic body, and a kinematic body meets a
    // solid collider only when the other side has a dynamic body: the
    // portal's is frozen in place, so neither pushes the other.
    auto* body = object->AddComponent<engine::Rigidbody>();
    body->constraints = engine::RigidbodyConstraints::FreezeAll;
    // Centred 1.5 up with a height of 3, the box reaches from the portal's origin to 3 units above
    // it.
    auto* solid = object->AddComponent<engine::BoxCollider>();
    solid->center = {0.0f, 1.5f, 0.0f};
    solid->size = {2.0f, 3.0f, 1.0f};
    // The popup's wider trigger, entered first.
    auto* near = object->AddComponent<engine::BoxCollider>();
    near->isTrigger = true;
    near->center = {0.0f, 1.5f, 0.0f};
    // Extends past the solid box by (5 - 2) / 2 = 1.5 units at the sides and (4 - 1) / 2 = 1.5 in
    // front and behind, so the player meets the trigger before being stopped. Enlarging the solid
    // box means enlarging this one too.
    near->size = {5.0f, 3.0f, 4.0f};

    auto* portal = object->AddComponent<Portal>();
    // An entry without "keys" gets 3.
    portal->startRemainingKeysConstant =
        engine::json::Value(layout.Entry("Portal"), "keys", kDefaultKeys);
    // Looked up at once, so the player component has to be on the player object before the portal
    // is built.
    portal->player = scene.player->GetComponent<v2::Player>();
    engine::GameObject* swirl = engine::GameObject::Create("PortalParticle", object->transform);
    swirl->transform->SetLocalPosition({0.0f, 1.5f, 0.0f});
    portal->portalParticle = swirl->AddComponent<engine::ParticleSystem>();
    engine::GameObject* sign = engine::GameObject::Create("PortalPriceSign", object->transform);
    sign->transform->SetLocalPosition({0.0f, 3.5f, 0.0f});
    auto* price = sign->AddComponent<engine::Text>();
    price->fontSize = 48.0f;
    price->alignment = engine::Text::Alignment::Center;
    portal->priceText = price;

    engine::Transform* hud = scene.hud->transform;
    engine::GameObject* popup = UiObject("PortalPopup", hud, {0.0f, 300.0f}, {600.0f, 240.0f});
    popup->AddComponent<engine::Image>()->sprite = "portal_popup";
    HudText("PortalPopupText", popup->transform, {0.0f, 0.0f}, {560.0f, 200.0f}, "Next level");
    popup->SetActive(false);
    portal->popupRect = popup->GetComponent<engine::RectTransform>();

    // The loading screen covers everything, the stick's canvas included.
    engine::GameObject* loading = engine::GameObject::Create("LoadingCanvas");
    loading->AddComponent<engine::Canvas>()->sortingOrder = 100;
    UiObject("LoadingBackground", loading->transform, {0.0f, 0.0f}, {1080.0f, 1920.0f})
        ->AddComponent<engine::Image>()
        ->color = engine::Color::black();
    auto* bar = UiObject("LoadingFillBar", loading->transform, {0.0f, -600.0f}, {700.0f, 60.0f})
                    ->AddComponent<engine::Image>();
    // Starts empty, as the fill amount stands for loading progress.
    bar->SetFillAmount(0.0f);
    loading->SetActive(false);
    portal->loadingCanvas = loading;
    portal->loadingScreenFillBar = bar;
    return portal;
}

// Prepares a key in two forms, a sprite for the world and an image for the HUD canvas, both as
// templates that the manager can copy.
void BuildKeyManager(GameplayScene& scene, Portal* portal) {
    auto* keys = scene.managers->AddComponent<PortalKeyManager>();
    keys->portalScript = portal;
    keys->playerTransform = scene.player->transform;

    engine::GameObject* key = engine::GameObject::CreateTemplate("PortalKey");
    key->AddComponent<engine::SpriteRenderer>()->sprite = "portal_key";
    keys->keyPrefab = key;
    engine::GameObject* image = engine::GameObject::CreateTemplate("PortalKeyImage");
    engine::EnsureRectTransform(image)->SetSizeDelta({80.0f, 80.0f});
    auto* picture = image->AddComponent<engine::Image>();
    picture->sprite = "portal_key";
    // The images lie on the HUD canvas and would otherwise catch touches meant for the controls
    // beneath them.
    picture->raycastTarget = false;
    keys->keyUIPrefab = image;
    keys->keyUICanvas = scene.hud;

    // The key counter under the money counter, the level label at the top.
    engine::Transform* hud = scene.hud->transform;
    engine::GameObject* counter =
        UiObject("PortalKeyCounter", hud, {-330.0f, 750.0f}, {360.0f, 100.0f});
    engine::GameObject* icon =
        UiObject("PortalKeyIcon", counter->transform, {-130.0f, 0.0f}, {80.0f, 80.0f});
    icon->AddComponent<engine::Image>()->sprite = "portal_key";
    // The target is the icon itself and not the counter around it: its offset adds to the
    // counter's, so it sits at x = -330 - 130 = -460.
    keys->keyUITarget = icon->GetComponent<engine::RectTransform>();
    keys->portalKeyText =
        HudText("PortalKeyText", counter->transform, {40.0f, 0.0f}, {240.0f, 80.0f}, "0");
    // The label belongs to the HUD and not to the counter, so hiding the counter leaves it
    // visible. "LEVEL 1", like the "0" above, is just a starting text.
    keys->levelNumberText =
        HudText("LevelNumberText", hud, {0.0f, 880.0f}, {400.0f, 90.0f}, "LEVEL 1");
}

}  // namespace

// Portal and key manager come as a pair: a level of another style, or one whose layout has no
// portal, gets neither, nor the key counter and level label. Code that looks for them has to allow
// for that.
void BuildPortal(GameplayScene& scene) {
    if (scene.desc.style != LevelStyle::landBasedLevels || !scene.layout.Has("Portal")) return;
    // The tutorial hides it until its portal step.
    BuildKeyManager(scene, BuildPortalObject(scene));
}

}  // namespace scenes
