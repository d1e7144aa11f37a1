/*
 * Creates the arrows, targets, locks and button highlights that the tutorial's steps use, hides
 * what should wait for its step, and links it all to the Tutorial component on the scene's
 * managers. BuildTutorial wires first and then checks that the camera tutorial has a camera for
 * each shot the wired steps ask for, which works only in that order because the shot list is read
 * from the wired fields. The wiring searches the scene, so platforms, pads, stations and the quest
 * panel must be built before it. A part that is not found leaves its fields unset. Land-based
 * levels take a short path that ends at the portal.
 */
#include "scenes/TutorialFeature.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "core/LevelStyle.h"
#include "core/Score.h"
#include "core/carrying/Player.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/Platform.h"
#include "core/service/TableUnlock.h"
#include "growth/ExtendRestaurant.h"
#include "growth/Reception.h"
#include "growth/idle/IdleMachine.h"
#include "growth/upgrades/MenuPriceBoard.h"
#include "growth/upgrades/ShopUpgrade.h"
#include "platform/GameObject.h"
#include "platform/JsonRead.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/camera/CameraTutorial.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialButtonAnimation.h"
#include "rewards/quests/DailyQuestHolderUI.h"
#include "rewards/quests/DailyQuestUIManager.h"
#include "scenes/GameplayScene.h"
#include "scenes/KitchenPortalTutorial.h"
#include "scenes/TutorialMapFeature.h"
#include "scenes/TutorialMarkers.h"

namespace scenes {
namespace {

// Scene values of the waiter and cafe steps' time budgets, seconds.
constexpr float kReceptionSkipTimeOut = 30.0f;
constexpr float kCafeSkipTimeOut = 60.0f;
// The direction arrow stands this far ahead of the player, toward its target.
constexpr float kDirArrowReach = 2.0f;
// Size of the dimming overlay behind a highlight, in portrait.
constexpr engine::Vector2 kScreen{1080.0f, 1920.0f};

using tutorial_scene::Marker;
using tutorial_scene::Node;

// Gives the first platform of the type, or null when the scene has none, which callers must allow
// for.
Platform* PlatformOf(PlatformType type) {
    for (Platform* platform : engine::FindObjectsOfType<Platform>(true))
        if (platform->platformType == type) return platform;
    return nullptr;
}

// Searches the scene for T and keeps the first one under the platform, or null. With several under
// it, the search order decides.
template <class T>
T* FirstUnder(const Platform& platform) {
    for (T* item : engine::FindObjectsOfType<T>(true))
        if (item->transform->IsChildOf(platform.transform)) return item;
    return nullptr;
}

// The holder sits on the player and the arrow 2 units ahead on the holder's z axis, so turning the
// holder swings the arrow around the player at that distance.
void BuildDirectionArrow(Tutorial& t, engine::GameObject* player) {
    engine::GameObject* holder = Node("DirArrowHolder", player->transform, {0.0f, 0.2f, 0.0f});
    engine::GameObject* arrow =
        Node("DirArrow", holder->transform, {0.0f, 0.0f, kDirArrowReach}, false);
    t.dirArrowHolder = holder;
    t.dirArrow = arrow;
}

// The ordered food's station: where its arrow floats and the direction arrow points.
void BuildFoodMarkers(Tutorial& t, const Platform& burger) {
    // Foods and pickup points are paired by index, the way BuildPlatform fills them. An index
    // without a pickup point is skipped, since there would be nowhere to put the arrow.
    for (std::size_t i = 0; i < burger.foods.size(); ++i) {
        engine::GameObject* food = burger.foods[i].Get();
        engine::GameObject* pickup = i < burger.waiterFoodPickupPoints.size()
                                         ? burger.waiterFoodPickupPoints[i].Get()
                                         : nullptr;
        if (!food || !pickup) continue;
        const bool isBurger = food->CompareTag("Burger");
        if (!isBurger && !food->CompareTag("Sandwich")) continue;
        auto& templ = isBurger ? t.burgerTemplate : t.sandwichTemplate;
        // The first food with each tag is kept; later ones with the same tag change nothing.
        if (templ) continue;
        templ = food;
        (isBurger ? t.burgerArrow : t.sandwichArrow) =
            Marker(food->tag + "Arrow", pickup->transform);
        (isBurger ? t.burgerTarget : t.sandwichTarget) = pickup;
    }
}

// The first two table pads of the scene: each destroys its target when its table is bought.
void BuildFirstTables(Tutorial& t, Platform& burger) {
    std::vector<TableUnlock*> firsts;
    for (TableUnlock* tile : engine::FindObjectsOfType<TableUnlock>(true))
        if (!tile->uniqueSaveName.empty() && tile->transform->IsChildOf(burger.transform))
            firsts.push_back(tile);
    // With a single tile only the first target and arrow are set, and with none both pairs stay
    // empty. The order is that of the scene search.
    for (std::size_t i = 0; i < firsts.size() && i < 2; ++i) {
        TableUnlock* tile = firsts[i];
        engine::GameObject* target =
            Node(i == 0 ? "FirstTableTarget" : "SecondTableTarget", burger.transform);
        // The target is a child of the platform, so the tile's world position is copied over. Its
        // life is thus separate from the tile's, and it goes when the tile destroys it through the
        // link below.
        target->transform->SetPosition(tile->transform->Position());
        tile->objectToDestroyOnActivate = target;
        // Hangs under the target, so destroying the target removes the arrow as well.
        engine::GameObject* arrow = Marker("TableArrow", target->transform);
        (i == 0 ? t.firstTableTarget : t.secondTableTarget) = target;
        (i == 0 ? t.firstTableArrow : t.secondTableArrow) = arrow;
    }
}

// The first burger pad waits locked for its step; the lock and the markers
// are the pad's children, so they go with it when it is bought or when a
// rebuild of saved parts removes it.
void BuildFirstExtendPad(Tutorial& t, GameplayScene& scene, Platform& burger) {
    ExtendRestaurant* pad = FirstUnder<ExtendRestaurant>(burger);
    if (!pad) return;
    pad->isFirstExtend = true;
    t.burgerExtendScript = pad;
    // Four things make up the lock: this object and the wall are in place, while the price text
    // and the collider are switched off. The tutorial gets a reference to each, so its step can
    // undo them one by one.
    t.burgerExtendPartLock = Node("ExtendLock", pad->transform, {0.0f, 0.5f, 0.0f});
    t.burgerExtendPartWall = Node("ExtendWall", pad->transform, {0.0f, 1.0f, 1.5f});
    if (pad->priceText) {
        t.burgerExtendPartMoneyText = pad->priceText->gameObject;
        pad->priceText->gameObject->SetActive(false);
    }
    if (auto* box = pad->GetComponent<engine::BoxCollider>()) {
        // With its collider off the pad does not notice the player, so it cannot be paid for
        // early.
        box->SetEnabled(false);
        t.burgerExtendPartCol = box;
    }
    t.burgerExtendPartArrow = Marker("ExtendArrow", pad->transform);
    t.burgerExtendPartTarget = Node("ExtendTarget", pad->transform);

    // The second pad stands where the first part's own pad will be.
    const nlohmann::json& entry = scene.layout.Entry("BurgerExtendPad");
    // Reads a field as a vector only if it is an array of exactly three numbers; any other shape
    // gives the fallback instead of an error.
    const auto vector = [&entry](const char* field, engine::Vector3 fallback) {
        if (!entry.is_object() || !entry.contains(field) || !entry[field].is_array() ||
            entry[field].size() != 3)
            return fallback;
        const nlohmann::json& v = entry[field];
        for (const auto& c : v)
            if (!c.is_number()) return fallback;
        return engine::Vector3{engine::json::Get<float>(v[0]), engine::json::Get<float>(v[1]),
                               engine::json::Get<float>(v[2])};
    };
    // The two vectors add up in the platform's local space: a first part at [10, 0, 4] with no
    // padOffset in the layout puts the target at {10, 0, 10}.
    const engine::Vector3 second =
        vector("firstPartPosition", {}) + vector("padOffset", {0.0f, 0.0f, 6.0f});
    engine::GameObject* target = Node("Extend2Target", burger.transform, second);
    t.burgerExtend2PartTarget = target;
    t.burgerExtend2PartArrow = Marker("Extend2Arrow", target->transform);
}

// Hidden until the waiter step; its purchase takes the marker with it.
void BuildReception(Tutorial& t, Platform& burger) {
    Reception* desk = FirstUnder<Reception>(burger);
    if (!desk) return;
    t.reception = desk->gameObject;
    if (desk->priceText) t.waiterReceptionMoneyText = desk->priceText->gameObject;
    // The collider is linked but left enabled. Deactivating the whole desk below already keeps it
    // out of use, unlike the extend pad, which stays visible while locked.
    t.waiterReceptionCol = desk->GetComponent<engine::BoxCollider>();
    t.waiterOpenParticle = Node("WaiterOpenParticle", desk->transform, {0.0f, 0.5f, 0.0f}, false);
    t.waiterTarget = Node("WaiterTarget", desk->transform);
    engine::GameObject* arrow = Marker("WaiterArrow", desk->transform);
    t.waiterArrow = arrow;
    // The desk gets the arrow too, so buying the desk removes the marker.
    desk->objectsToDestroyOnActivate.emplace_back(arrow);
    desk->gameObject->SetActive(false);
}

// Either arrow stays unset when its station is missing. The shot list does not look at that: it
// asks for the idle machine's shot regardless, and for the menu board's in the single level.
void BuildStationMarkers(Tutorial& t, Platform& burger) {
    if (MenuPriceBoard* board = FirstUnder<MenuPriceBoard>(burger))
        t.foodMenuArrow = Marker("FoodMenuArrow", board->transform);
    if (IdleMachine* machine = FirstUnder<IdleMachine>(burger))
        t.idleMachineArrow = Marker("IdleMachineArrow", machine->transform);
}

// Hidden until the upgrade step; its own bobbing arrow is the step's marker.
void BuildUpgradeStation(Tutorial& t) {
    // Looked up in the whole scene and not under the burger platform, unlike the other stations.
    ShopUpgrade* station = engine::FindObjectOfType<ShopUpgrade>(true);
    if (!station) return;
    t.upgradeStation = station->gameObject;
    t.upgradeStationParticle =
        Node("UpgradeStationParticle", station->transform, {0.0f, 0.5f, 0.0f}, false);
    t.upgradeTarget = Node("UpgradeTarget", station->transform);
    if (station->arrow) {
        t.upgradeArrow = station->arrow;
        // Hidden on its own besides the station, so activating the station does not bring up the
        // arrow with it.
        station->arrow->SetActive(false);
    }
    station->gameObject->SetActive(false);
}

// The decoration shop's Burger pad (set on the tutorial by its feature)
// waits hidden for the customization step.
void BuildCustomizationStation(Tutorial& t) {
    // Whoever builds the decoration shop must have set this before the tutorial is wired;
    // otherwise the step gets no target and nothing is hidden.
    engine::GameObject* station = t.customizationStation.Get();
    if (!station) return;
    t.customizationTarget = Node("CustomizationTarget", station->transform);
    station->SetActive(false);
}

// The cafe and sushi pay tiles start locked; the same objects sit on the tile
// (which lifts them at load once the cafe step has unlocked them) and on the
// tutorial (whose cafe step lifts them the first time).
void BuildPlatformLock(Tutorial& t, PlatformType type) {
    // Call this with Cafe or Sushi only: any other type would be treated as sushi and overwrite
    // its fields.
    const bool cafe = type == PlatformType::Cafe;
    NewPlatformUnlock* tile = nullptr;
    // The loop runs to the end, so with several tiles of the type the last one found is used.
    for (NewPlatformUnlock* candidate : engine::FindObjectsOfType<NewPlatformUnlock>(true))
        if (candidate->platformType == type) tile = candidate;
    if (!tile) return;
    tile->isFirstTutorialPlatforms = true;
    tile->unlockLock = Node("UnlockLock", tile->transform, {0.0f, 0.5f, 0.0f});
    tile->unlockWall = Node("UnlockWall", tile->transform, {0.0f, 1.0f, 1.5f});
    // The price text also decides about the camera: TutorialShotsAsked wants the cafe or sushi
    // shot only when this reference is set.
    if (tile->priceText) {
        tile->unlockMoneyText = tile->priceText->gameObject;
        tile->priceText->gameObject->SetActive(false);
    }
    if (auto* box = tile->GetComponent<engine::BoxCollider>()) {
        // The tile cannot be paid for while its collider is off. It is stored only if there is
        // one, so the reference may be empty.
        box->SetEnabled(false);
        tile->unlockCol = box;
    }
    engine::GameObject* arrow = Marker(cafe ? "CoffeeArrow" : "SushiArrow", tile->transform);
    (cafe ? t.coffeeUnlockLock : t.sushiUnlockLock) = tile->unlockLock;
    (cafe ? t.coffeeUnlockWall : t.sushiUnlockWall) = tile->unlockWall;
    (cafe ? t.coffeeUnlockMoneyText : t.sushiUnlockMoneyText) = tile->unlockMoneyText;
    (cafe ? t.coffeeUnlockCol : t.sushiUnlockCol) = tile->unlockCol;
    (cafe ? t.cafePlatformUnlock : t.sushiPlatformUnlock) = tile;
    if (cafe) {
        t.coffeeArrow = arrow;
        t.coffeeTarget = Node("CoffeeTarget", tile->transform);
        // Unlike the sushi arrow, the cafe arrow has to be put on the tile's list to go when the
        // tile is bought.
        tile->objectsToDestroyOnActivate.emplace_back(arrow);
    } else {
        t.sushiArrow = arrow;  // the tile destroys it when sushi opens
    }
}

// Lays an overlay with a hand and a circle next to the button and links it to that button. The
// button must not be null and needs a RectTransform, as its position is read here. `background`
// may be null, which means no dimming.
TutorialButtonAnimation* BuildHighlight(const std::string& name, engine::Transform* hud,
                                        engine::Button* button, engine::GameObject* background) {
    engine::GameObject* overlay = UiObject(name, hud, {}, {200.0f, 200.0f});
    auto* highlight = overlay->AddComponent<TutorialButtonAnimation>();
    highlight->targetGO = button->gameObject;
    highlight->targetRect = button->GetComponent<engine::RectTransform>();
    highlight->targetButton = button;
    // Read once at build time, so the button must already be at its resting place; a later move is
    // not picked up here.
    highlight->targetPosition = highlight->targetRect->AnchoredPosition();
    highlight->backgroundGO = background;

    engine::GameObject* hand = UiObject("Hand", overlay->transform, {}, {120.0f, 120.0f});
    auto* handImage = hand->AddComponent<engine::Image>();
    handImage->sprite = "tutorial_hand";
    // Hand and circle are drawn over the button and must let the press through, or the player
    // could not tap what they point at.
    handImage->raycastTarget = false;
    hand->SetActive(false);
    highlight->handGO = hand;
    highlight->handRect = hand->GetComponent<engine::RectTransform>();

    engine::GameObject* circle = UiObject("Circle", overlay->transform, {}, {120.0f, 120.0f});
    auto* circleImage = circle->AddComponent<engine::Image>();
    circleImage->sprite = "tutorial_circle";
    circleImage->raycastTarget = false;
    circle->SetActive(false);
    highlight->circleRect = circle->GetComponent<engine::RectTransform>();
    highlight->circleImage = circleImage;
    return highlight;
}

// The quest panel's HUD button waits hidden for its step; the step highlights
// it and then the first row's claim button.
void BuildDailyQuestHighlights(Tutorial& t) {
    // A scene without the panel, or a panel without its button, simply gets no quest highlights.
    DailyQuestUIManager* panel = engine::FindObjectOfType<DailyQuestUIManager>(true);
    engine::Button* button = panel ? panel->dailyQuestButton.Get() : nullptr;
    if (!button) return;
    engine::Transform* layer = button->transform->Parent();
    // Dims the screen while a highlight runs: drawn under the quest button
    // and never catching pointers.
    engine::GameObject* dim = UiObject("TutorialDim", layer, {}, kScreen);
    dim->transform->SetAsFirstSibling();
    auto* dimImage = dim->AddComponent<engine::Image>();
    // Starts fully transparent, so activating the object does not darken the screen until its
    // alpha is raised.
    dimImage->color = engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    dimImage->raycastTarget = false;
    dim->SetActive(false);

    button->gameObject->SetActive(false);
    t.dailyQuestsUIButton = button->gameObject;
    t.dailyQuestsUIButtonAnimation =
        BuildHighlight("DailyQuestButtonHighlight", layer, button, dim);
    t.dailyQuestsPanel = panel->dailyQuestPanel;
    if (panel->closeButton) t.dailyQuestsCloseButton = panel->closeButton->gameObject;

    DailyQuestHolderUI* first =
        panel->questHolderContainer
            ? panel->questHolderContainer->GetComponentInChildren<DailyQuestHolderUI>(true)
            : nullptr;
    // Either a missing row or a row without a claim button gives null here.
    engine::Button* claim =
        first && first->claimButton ? first->claimButton->GetComponent<engine::Button>() : nullptr;
    // The quest button's highlight is already wired at this point and stays; only the claim
    // button's fields are left empty.
    if (!claim) return;
    t.dailyQuestsFirstClaimButton = claim->gameObject;
    // The overlay goes beside the claim button, under the same parent, and has no dimming
    // background.
    t.dailyQuestsClaimButtonAnimation =
        BuildHighlight("ClaimButtonHighlight", claim->transform->Parent(), claim, nullptr);
}

}  // namespace

// Makes the same highlight available to other features. The button must be non-null and have a
// RectTransform, and `background` may be null.
TutorialButtonAnimation* BuildTutorialHighlight(const std::string& name, engine::Transform* layer,
                                                engine::Button* button,
                                                engine::GameObject* background) {
    return BuildHighlight(name, layer, button, background);
}

// Derives the camera shots from the fields WireTutorial has set, so calling it earlier gives a
// wrong list. Some shots are asked for only if their part exists. Others, such as FirstWaiter and
// MapStationArea, are asked for regardless and may carry a null subject.
std::vector<TutorialShot> TutorialShotsAsked(const Tutorial& t, LevelStyle style) {
    std::vector<TutorialShot> asked;
    const auto ask = [&asked](const char* name, const engine::Ref<engine::GameObject>& subject) {
        asked.push_back({name, subject.Get()});
    };
    // Land-based levels run their own short chain: the portal alone.
    if (style == LevelStyle::landBasedLevels) {
        ask("PortalArea", t.portal);
        return asked;
    }
    // One shot serves both table steps. It looks at the first table's target, or at the second
    // when there is no first.
    if (t.firstTableTarget || t.secondTableTarget)
        ask("FirstTableCamera", t.firstTableTarget ? t.firstTableTarget : t.secondTableTarget);
    if (style == LevelStyle::resourceBased) {
        ask("ResourceSupplyArea", t.resourceSupplyPlatformTarget);
        ask("BurgerResourceArea", t.burgerResourceTarget);
        ask("SandwichResourceArea", t.sandwichResourceArrow);
        ask("ResourceCarrierArea", t.resourceWorkerArrow);
    }
    if (t.burgerExtendPartLock) ask("FirstExtendPart", t.burgerExtendPartLock);
    ask("FirstWaiter", t.reception);
    // The single level teaches the menu board before the idle machine.
    if (style == LevelStyle::singleLevel) ask("FoodMenuArea", t.foodMenuArrow);
    ask("FoosballArea", t.idleMachineArrow);
    // The price text is the condition but the lock is the subject, as the camera should show what
    // is being lifted.
    if (t.coffeeUnlockMoneyText) ask("CafeArea", t.coffeeUnlockLock);
    if (t.sushiUnlockMoneyText) ask("SushiArea", t.sushiUnlockLock);
    ask("UpgradeArea", t.upgradeStation);
    if (t.customizationStation) ask("DecorationArea", t.customizationStation);
    ask("MapStationArea", t.mapStation);
    return asked;
}

// Gathers the missing names before failing, so a single run reports all of them. Throws when a
// shot is missing, which stops the scene build; with none missing it does nothing.
void RequireTutorialShots(const Tutorial& t, const CameraTutorial& shots, LevelStyle style,
                          const std::string& layoutName) {
    std::string missing;
    for (const TutorialShot& shot : TutorialShotsAsked(t, style)) {
        bool found = false;
        // A target entry counts only if the name matches and it really has a camera; a named entry
        // without one is reported as missing.
        for (const NewCameraTarget& target : shots.tutorialTargets)
            found = found || (target.targetName == shot.name && target.camera);
        // The separator is left out before the first name, giving for instance "FirstWaiter,
        // UpgradeArea".
        if (!found) missing += (missing.empty() ? "" : ", ") + shot.name;
    }
    if (missing.empty()) return;
    const std::string message =
        "Scene layout " + layoutName + " lacks the tutorial's camera shots: " + missing;
    // Logged before throwing, so the message is on record even if a caller catches the exception.
    engine::Log::Error(message);
    throw std::runtime_error(message);
}

namespace {

// The player, direction arrow and map parts are wired for all level styles. After that, land-based
// levels add the portal and stop, and the others go on to the burger platform's steps.
void WireTutorial(GameplayScene& scene, Tutorial* t) {
    t->receptionSkipTimeOut = kReceptionSkipTimeOut;
    t->cafeSkipTimeOut = kCafeSkipTimeOut;
    t->player = scene.player->GetComponent<v2::Player>();
    t->score = scene.managers->GetComponent<Score>();
    t->camTutorial = scene.managers->GetComponent<CameraTutorial>();
    BuildDirectionArrow(*t, scene.player);
    BuildMapTutorial(scene, *t);

    // Any of the three may be null when the layout has no such platform.
    t->burgerPlatform = PlatformOf(PlatformType::Burger);
    t->cafePlatform = PlatformOf(PlatformType::Cafe);
    t->sushiPlatform = PlatformOf(PlatformType::Sushi);
    // Land-based levels start at their own first step: only the portal waits.
    if (scene.desc.style == LevelStyle::landBasedLevels) {
        t->initialState = InitialState::MultiLevelInitState;
        BuildPortalTutorial(*t);
        return;
    }
    Platform* burger = t->burgerPlatform.Get();
    // Without a burger platform the rest is skipped, including the quest, cafe, sushi and upgrade
    // steps that do not stand on it.
    if (!burger) return;
    BuildFoodMarkers(*t, *burger);
    BuildFirstTables(*t, *burger);
    // Only resource-based levels have the kitchen steps, and TutorialShotsAsked adds their four
    // shots under the same condition.
    if (scene.desc.style == LevelStyle::resourceBased) BuildKitchenTutorial(*t, *burger);
    BuildFirstExtendPad(*t, scene, *burger);
    BuildReception(*t, *burger);
    BuildDailyQuestHighlights(*t);
    BuildStationMarkers(*t, *burger);
    BuildPlatformLock(*t, PlatformType::Cafe);
    BuildPlatformLock(*t, PlatformType::Sushi);
    BuildUpgradeStation(*t);
    BuildCustomizationStation(*t);
}

}  // namespace

// Does nothing when the managers carry no Tutorial. The shot check is skipped without a camera
// tutorial; otherwise a missing shot leaves this function as an exception.
void BuildTutorial(GameplayScene& scene) {
    Tutorial* t = scene.managers->GetComponent<Tutorial>();
    if (!t) return;
    WireTutorial(scene, t);
    if (const auto* shots = t->camTutorial.Get())
        RequireTutorialShots(*t, *shots, scene.desc.style, scene.layout.Name());
}

}  // namespace scenes
