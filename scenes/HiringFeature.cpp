/*
 * Builds the staffing and upgrade side of the gameplay scene from layout entries: reception desks,
 * upgrade stations, menu boards and idle machines. BuildHiring drives it and hands one spinner
 * template to the builders, which place objects under existing platforms or lands and put their
 * panels on the HUD. Platforms, lands, the HUD and the managers object must therefore exist before
 * it runs. Stations and boards are collected per land first, because the manager added to a land
 * afterwards takes copies of both lists. An object without a layout entry is skipped silently.
 */
#include "scenes/HiringFeature.h"

#include <map>
#include <string>
#include <vector>

#include "ads/IdleMachineUpgradeRewardedButton.h"
#include "ads/MenuBoardPopupButton.h"
#include "ads/ReceptionRewardedPopupButton.h"
#include "ads/UpgradesRewardedButton.h"
#include "ads/WaiterUpgradeRewardedButton.h"
#include "core/CustomerUpgrades.h"
#include "core/PlayerUpgrades.h"
#include "core/PricingSettings.h"
#include "core/ScriptableBase.h"
#include "core/WaiterUpgrades.h"
#include "core/service/Platform.h"
#include "growth/Land.h"
#include "growth/Reception.h"
#include "growth/ReceptionFinder.h"
#include "growth/WaiterButtonProperties.h"
#include "growth/idle/IdleMachine.h"
#include "growth/idle/IdleMachineUpgrades.h"
#include "growth/idle/IdleMoneySpawner.h"
#include "growth/upgrades/MenuBoardManager.h"
#include "growth/upgrades/MenuPriceBoard.h"
#include "growth/upgrades/ReceptionSliderLimit.h"
#include "growth/upgrades/ReceptionUpgradeItemHolder.h"
#include "growth/upgrades/ShopUpgrade.h"
#include "growth/upgrades/UpgradeHolderCreator.h"
#include "growth/upgrades/UpgradeItemHolder.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/GameplayScene.h"
#include "scenes/PopupTemplate.h"

namespace scenes {
namespace {

// Layout entries read here:
//   {"name": "BurgerReception", "position": [-8, 0, -8]}   the desk of "<Type>Platform"
//   {"name": "UpgradeStation", "position": [-4, 0, -13], "land": "BurgerLand", "waitTime": 1}
//   {"name": "BBQUpgradeStation", "position": [67, 0, -13], "land": "BBQLand", "waitTime": 1}
//                                                          one station per land, selling its levels
//   {"name": "BurgerMenuBoard", "position": [-3, 0, -3]}   the menu board of "<Type>Platform"
//   {"name": "FoosballIdleMachine", "position": [-12, 0, -12], "platform": "BurgerPlatform",
//    "machineType": "Foosball", "limit": 10, "interval": 2, "panelTime": 1}
// The idle machine's name is its save key.
const PlatformType kDeskPlatforms[] = {PlatformType::Burger, PlatformType::Sushi,
                                       PlatformType::Cafe,   PlatformType::Pizza,
                                       PlatformType::BBQ,    PlatformType::Wine};
// The first is the one the tutorial points at.
const char* const kUpgradeStations[] = {"UpgradeStation", "BBQUpgradeStation",
                                        "WineUpgradeStation"};
// These are layout keys and also a fallback for the machine type: BuildIdleMachine reads the type
// from the text before "IdleMachine" when the entry names none. A new name should keep that ending
// or its entry must give "machineType".
const char* const kIdleMachines[] = {"FoosballIdleMachine", "ArcadeIdleMachine"};

// The footprint shared by desks, stations, boards and idle machines; changing it alters the reach
// of all four.
constexpr engine::Vector3 kTriggerSize{3.0f, 1.0f, 3.0f};

engine::GameObject* Node(const std::string& name, engine::Transform* parent,
                         engine::Vector3 local = {}) {
    return PopupChild(name, parent, local);
}

// Text standing in the world rather than on the HUD, 0.3 above its parent's origin. It is created
// empty, and the component that receives the pointer is left to fill it.
engine::Text* Caption(const std::string& name, engine::Transform* parent) {
    auto* text = Node(name, parent, {0.0f, 0.3f, 0.0f})->AddComponent<engine::Text>();
    text->fontSize = 48.0f;
    text->alignment = engine::Text::Alignment::Center;
    return text;
}

// The RectTransform is ensured before anything else because size and anchored position are stored
// on it. The object is returned bare, so the caller decides which visual or control goes on it.
engine::GameObject* UiNode(const std::string& name, engine::Transform* parent,
                           engine::Vector2 anchored = {}, engine::Vector2 size = {600.0f, 200.0f}) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    engine::RectTransform* rect = engine::EnsureRectTransform(object);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(anchored);
    return object;
}

// Leaves the text empty. Fixed labels such as the tab names are written by the caller, while
// prices and levels are handed to a component field.
engine::Text* UiText(const std::string& name, engine::Transform* parent,
                     engine::Vector2 anchored = {}) {
    return UiNode(name, parent, anchored, {300.0f, 80.0f})->AddComponent<engine::Text>();
}

// Attaches no click handler: the caller either adds a listener or puts an ad component on the same
// object.
engine::Button* UiButton(const std::string& name, engine::Transform* parent,
                         engine::Vector2 anchored, const char* sprite) {
    engine::GameObject* object = UiNode(name, parent, anchored, {240.0f, 120.0f});
    object->AddComponent<engine::Image>()->sprite = sprite;
    return object->AddComponent<engine::Button>();
}

// Must be called once per object, since each call adds another collider.
void AddTrigger(engine::GameObject* object) {
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = kTriggerSize;
}

// Called once per scene build. The ad buttons made below and the desks hold the same template, so
// a change to it shows in all of them.
engine::GameObject* SpinnerTemplate() {
    engine::GameObject* spinner = engine::GameObject::CreateTemplate("HiringSpinner");
    engine::EnsureRectTransform(spinner)->SetSizeDelta({80.0f, 80.0f});
    spinner->AddComponent<engine::Image>()->sprite = "spinner";
    return spinner;
}

// Takes the first platform of the type, so a scene is expected to hold one of each. The result is
// null when there is none, and callers must test it before placing anything.
Platform* PlatformOf(PlatformType type) {
    for (Platform* platform : engine::FindObjectsOfType<Platform>(true))
        if (platform->platformType == type) return platform;
    return nullptr;
}

// Matches the object's name exactly, because an idle machine's entry refers to its platform by
// name and not by type. Null means no such platform.
Platform* PlatformNamed(const std::string& name) {
    for (Platform* platform : engine::FindObjectsOfType<Platform>(true))
        if (platform->gameObject->name == name) return platform;
    return nullptr;
}

// ---- Reception ----

// A waiter row: its picture, name, prices, hired mark and buttons.
engine::GameObject* WaiterRowTemplate(const std::string& name, bool withMoneyButton) {
    // Each desk makes two of these, one with both buttons and one with the ad button alone. In the
    // second case buyButton keeps its default, so code that fills the rows has to test it before
    // use.
    engine::GameObject* row = engine::GameObject::CreateTemplate(name);
    engine::EnsureRectTransform(row)->SetSizeDelta({800.0f, 230.0f});
    row->AddComponent<engine::Image>()->sprite = "waiter_row";
    auto* properties = row->AddComponent<WaiterButtonProperties>();
    engine::GameObject* picture =
        UiNode("WaiterImage", row->transform, {-300.0f, 0.0f}, {160.0f, 160.0f});
    properties->waiterImage = picture->AddComponent<engine::Image>();
    properties->waiterImage->sprite = "waiter";
    // The row starts in its not yet hired look, with the picture at half opacity and the hired
    // mark hidden.
    properties->waiterImage->color.a = 0.5f;
    properties->waiterName = UiText("WaiterName", row->transform, {-80.0f, 50.0f});
    properties->waiterPriceText = UiText("PriceText", row->transform, {150.0f, -50.0f});
    properties->waiterPriceWithAdText = UiText("AdPriceText", row->transform, {300.0f, -50.0f});
    properties->okButton = UiNode("OkButton", row->transform, {300.0f, 0.0f}, {120.0f, 120.0f});
    // The mark stands at {300, 0}, exactly where the ad button is, so the two should not be
    // visible together.
    properties->okButton->SetActive(false);
    if (withMoneyButton)
        properties->buyButton =
            UiButton("BuyButton", row->transform, {150.0f, 0.0f}, "money_button");
    properties->buyWithAdButton =
        UiButton("BuyWithAdButton", row->transform, {300.0f, 0.0f}, "rewarded_button");
    return row;
}

// Builds one line of a desk's upgrade tab. The land may be null when the platform's land was not
// found; it is stored as it comes.
void AddWaiterUpgradeRow(Reception* desk, engine::Transform* page, Land* land,
                         WaiterUpgradeItemType type, float y, engine::GameObject* spinner) {
    // Only the object's name depends on this. A type added later would be named as the money
    // collect row until this test is extended.
    const bool speed = type == WaiterUpgradeItemType::ExtraSpeed;
    engine::GameObject* object =
        UiNode(speed ? "WaiterSpeedRow" : "WaiterMoneyCollectRow", page, {0.0f, y});
    auto* row = object->AddComponent<ReceptionUpgradeItemHolder>();
    row->upgradeType = type;
    row->platformType = desk->platformType;
    row->land = land;
    row->waiterUpgrades = ScriptableBase::Load<WaiterUpgrades>();
    row->upgradeButton =
        UiButton("UpgradeButton", object->transform, {150.0f, 0.0f}, "money_button");
    // The money button buys directly through the row. The ad button has no listener here; its
    // component gets the same row and type instead, so both paths end at one holder.
    row->upgradeButton->onClick.AddListener(row, [row, type] { row->Purchase(type, false); });
    row->upgradeFromTo = UiText("FromTo", object->transform, {-150.0f, 0.0f});
    row->upgradeCostText = UiText("Cost", row->upgradeButton->transform);
    engine::Button* adButton =
        UiButton("AdButton", object->transform, {300.0f, 0.0f}, "rewarded_button");
    row->upgradeWithAdCostText = UiText("AdCost", adButton->transform);
    auto* ad = adButton->gameObject->AddComponent<WaiterUpgradeRewardedButton>();
    ad->upgradeItemHolder = row;
    ad->itemType = type;
    ad->spinner = spinner;
    // The link goes both ways: the ad component knows the row it upgrades, and the row can reach
    // its ad button.
    row->upgradeWithAdButton = ad;
}

// Builds a desk together with its HUD panel and returns it for the finder's list, or null when
// nothing was built. The early returns come before the first object is created, so a skipped desk
// leaves no remains.
Reception* BuildReception(GameplayScene& scene, PlatformType type, engine::GameObject* popup,
                          engine::GameObject* spinner) {
    const std::string typeName = EnumName(type);
    const std::string name = typeName + "Reception";
    // No entry simply means that this platform has no desk, so nothing is logged. An entry without
    // a platform is a mistake in the data and gets the warning below.
    if (!scene.layout.Has(name)) return nullptr;
    Platform* platform = PlatformOf(type);
    if (!platform) {
        engine::Log::Warning("Hiring: the scene has no " + typeName +
                             " platform for its reception");
        return nullptr;
    }
    // Set on the platform and not on the desk, and only for platforms that get a desk. They all
    // share one popup template.
    platform->receptionPopupRewardedPrefab = popup;
    engine::GameObject* object = scene.layout.Place(name, platform->transform);
    AddTrigger(object);
    auto* desk = object->AddComponent<Reception>();
    desk->platformType = type;
    desk->pricingSettings = PricingSettings::For(type);
    desk->platform = platform;

    // The desk has two alternative looks: this pad with the price, visible from the start, and the
    // open section below, which starts hidden.
    engine::GameObject* locked = Node("UnlockSection", object->transform);
    locked->AddComponent<engine::SpriteRenderer>()->sprite = "reception_pad";
    desk->unlockSection = locked;
    desk->priceText = Caption("PriceText", locked->transform);
    engine::GameObject* open = Node("ReceptionSection", object->transform);
    open->SetActive(false);
    desk->receptionSection = open;
    desk->receptionTable = Node("Desk", open->transform, {0.0f, 0.5f, 1.5f});
    // A template without a parent, so the caption is not part of the desk itself; the desk keeps
    // it in a field to make copies from.
    engine::GameObject* caption =
        engine::GameObject::CreateTemplate(typeName + "ReceptionUnlockedText");
    caption->AddComponent<engine::Text>()->text = "Reception unlocked!";
    desk->receptionUnlockedText = caption;

    engine::GameObject* panel =
        UiNode(typeName + "WaiterPanel", scene.hud->transform, {0.0f, 0.0f}, {900.0f, 1400.0f});
    // The panel is hidden twice, by zero width and height and by being inactive. Whatever opens it
    // has to switch it on and also scale it up, or it stays invisible.
    panel->transform->SetLocalScale({0, 0, 1});
    panel->SetActive(false);
    desk->buyWaiterUI = panel;
    engine::Button* close =
        UiButton("CloseButton", panel->transform, {400.0f, 650.0f}, "close_button");
    // The handlers capture the raw desk pointer and also name the desk as the listener's owner;
    // keep the two the same when adding more.
    close->onClick.AddListener(desk, [desk] { desk->CloseUI(); });
    desk->waitersTabButton = UiButton("WaitersTab", panel->transform, {-200.0f, 560.0f}, "tab");
    desk->waitersTabText = UiText("WaitersTabText", desk->waitersTabButton->transform);
    desk->waitersTabText->text = "Waiters";
    desk->waitersTabButton->onClick.AddListener(desk, [desk] { desk->WaitersTabClick(); });
    desk->upgradeTabButton = UiButton("UpgradesTab", panel->transform, {200.0f, 560.0f}, "tab");
    desk->upgradeTabText = UiText("UpgradesTabText", desk->upgradeTabButton->transform);
    desk->upgradeTabText->text = "Upgrades";
    desk->upgradeTabButton->onClick.AddListener(desk, [desk] { desk->UpgradesTabClick(); });
    // The desk swaps these two sprites on its tab buttons, so the names have to match existing
    // sprites. Neither tab is given its active look here.
    desk->tabActiveSprite = "tab_active";
    desk->tabDeactiveSprite = "tab_inactive";
    desk->boughtSprite = "waiter_row_bought";

    engine::GameObject* waiters =
        UiNode("WaitersPage", panel->transform, {0.0f, -60.0f}, {860.0f, 1100.0f});
    desk->waitersPanel = waiters;
    // The start height comes from ReceptionSliderLimit, so the builder and the component that
    // limits scrolling agree on where the top is. The list is 2000 high in a page of 1100, which
    // leaves 900 to scroll.
    engine::GameObject* list = UiNode("WaiterList", waiters->transform,
                                      {0.0f, ReceptionSliderLimit::ListTop}, {800.0f, 2000.0f});
    desk->waiterButtonContainer = list;
    // The templates carry the platform's name, so rows of different desks can be told apart in the
    // hierarchy.
    desk->waiterButtonPart = WaiterRowTemplate(typeName + "WaiterRow", true);
    desk->waiterOnlyAdButtonPart = WaiterRowTemplate(typeName + "WaiterAdRow", false);
    desk->loadingSpinner = spinner;
    auto* scroll = waiters->AddComponent<engine::ScrollRect>();
    // The list is a single column, so sideways dragging is turned off.
    scroll->horizontal = false;
    scroll->content = list->GetComponent<engine::RectTransform>();
    // Sits on the list itself but refers to the scroll view, the slider and the hired-all panel,
    // which are its siblings or parent. All three have to be assigned before it can do its work.
    auto* limit = list->AddComponent<ReceptionSliderLimit>();
    limit->platformType = type;
    limit->scrollRect = scroll;
    limit->slider = UiNode("WaiterSlider", waiters->transform, {400.0f, 0.0f}, {40.0f, 1000.0f})
                        ->AddComponent<engine::Slider>();
    engine::GameObject* hiredAll =
        UiNode("HiredAllPanel", waiters->transform, {0.0f, 0.0f}, {800.0f, 400.0f});
    UiText("HiredAllText", hiredAll->transform)->text = "Every waiter is hired";
    // Covers the middle of the waiters page, so it stays hidden while there are still rows to
    // show.
    hiredAll->SetActive(false);
    limit->hiredAllPanel = hiredAll;

    engine::GameObject* upgrades =
        UiNode("UpgradesPage", panel->transform, {0.0f, -60.0f}, {860.0f, 1100.0f});
    // The waiters page is left active and this one is not, so the panel first opens on the waiters
    // tab.
    upgrades->SetActive(false);
    desk->upgradePanel = upgrades;
    engine::GameObject* landRoot = scene.Land(platform->landType);
    // A missing land is tolerated: the desk is still built, and its upgrade rows receive null.
    Land* land = landRoot ? landRoot->GetComponent<Land>() : nullptr;
    // The rows stand at 200 and -80, which is 280 apart, the same step as in the station panels.
    AddWaiterUpgradeRow(desk, upgrades->transform, land, WaiterUpgradeItemType::ExtraSpeed, 200.0f,
                        spinner);
    AddWaiterUpgradeRow(desk, upgrades->transform, land, WaiterUpgradeItemType::MoneyCollect,
                        -80.0f, spinner);
    return desk;
}

// ---- Upgrade station ----

// The rows of a land's upgrade panel that its menu-board manager rearranges.
struct StationRows {
    // For a built station this holds the ExtraMoney row alone, and the list below holds the other
    // three. The split is made at the end of AddLandUpgradeRow.
    std::vector<engine::Ref<engine::GameObject>> payment;
    std::vector<engine::Ref<engine::GameObject>> others;
};

// Where the upgrade station's rows stand in its panel (UI units).
constexpr float kFirstLandRowY = 420.0f;
// With four rows the heights are 420, 140, -140 and -420, evenly spread around the middle of a
// panel 1400 high. A fifth row would land at -700, on the panel's lower edge.
constexpr float kLandRowSpacing = 280.0f;

// The type decides the name and the list the row goes to, while index decides the height alone.
// The two are independent, so rows can be reordered without touching the names.
void AddLandUpgradeRow(engine::Transform* panel, Land* land, UpgradeItemType type, int index,
                       engine::GameObject* spinner, StationRows& rows) {
    // Indexed by the numeric value of UpgradeItemType, so the order must follow that enum. A value
    // beyond the fourth would read past the end of the array.
    static const char* const names[] = {"ExtraMoneyRow", "MagnetExpandRow", "CustomerSpeedRow",
                                        "FasterFoodPickupRow"};
    engine::GameObject* object =
        UiNode(names[static_cast<int>(type)], panel,
               {0.0f, kFirstLandRowY - kLandRowSpacing * static_cast<float>(index)});
    auto* row = object->AddComponent<UpgradeItemHolder>();
    row->upgradeType = type;
    row->land = land;
    row->upgradeButton =
        UiButton("UpgradeButton", object->transform, {150.0f, 0.0f}, "money_button");
    // Both the listener and the ad component below carry the row and its type, so buying with
    // money and buying with an ad affect the same row.
    row->upgradeButton->onClick.AddListener(row, [row, type] { row->Purchase(type, false); });
    row->upgradeCostText = UiText("Cost", row->upgradeButton->transform);
    row->upgradeWithAdButton =
        UiButton("AdButton", object->transform, {300.0f, 0.0f}, "rewarded_button");
    auto* ad = row->upgradeWithAdButton->gameObject->AddComponent<UpgradesRewardedButton>();
    ad->upItemHolder = row;
    ad->upItemType = type;
    ad->spinner = spinner;
    // Shares the position {150, 0} with the upgrade button and replaces it at the top level, so it
    // starts hidden.
    row->maxButton = UiButton("MaxButton", object->transform, {150.0f, 0.0f}, "max_button");
    row->maxButton->gameObject->SetActive(false);
    row->upgradeFromTo = UiText("FromTo", object->transform, {-150.0f, 0.0f});
    (type == UpgradeItemType::ExtraMoney ? rows.payment : rows.others).emplace_back(object);
}

// Builds one station pad and its panel, and records the panel's rows under the station's land for
// BuildHiring to pass on. One land can have one station.
void BuildStation(GameplayScene& scene, const std::string& name, engine::GameObject* spinner,
                  std::map<LandType, StationRows>& rowsByLand) {
    const nlohmann::json& entry = scene.layout.Entry(name);
    if (!entry.is_object()) return;
    // BurgerLand is assumed only when the key is absent. A misspelt land parses to nothing and
    // ends in the warning below.
    const auto landType = ParseEnum<LandType>(entry.value("land", std::string("BurgerLand")));
    // The land is looked up only after a successful parse, so a non-null landRoot also proves that
    // landType holds a value. The later uses of *landType rely on this.
    engine::GameObject* landRoot = landType ? scene.Land(*landType) : nullptr;
    if (!landRoot) {
        engine::Log::Warning("Hiring: the upgrade station '" + name +
                             "' names a land the scene lacks");
        return;
    }
    // Has to come before the indexing below, because operator[] would create the entry and make
    // every station look like a second one. The first station in kUpgradeStations order wins, and
    // the duplicate places no object.
    if (rowsByLand.count(*landType)) {
        engine::Log::Warning("Hiring: a second upgrade station '" + name + "' for " +
                             EnumName(*landType) + " is left out");
        return;
    }
    // The reference stays valid while the rows are added, since std::map does not move its
    // elements.
    StationRows& rows = rowsByLand[*landType];
    engine::GameObject* object = scene.layout.Place(name, landRoot->transform);
    AddTrigger(object);
    object->AddComponent<engine::SpriteRenderer>()->sprite = "upgrade_pad";
    auto* station = object->AddComponent<ShopUpgrade>();
    station->panelOpenWaitTime = entry.value("waitTime", 1.0f);
    station->arrow = Node("Arrow", object->transform, {0.0f, 3.0f, 0.0f});
    // The burger land's panel has the plain name, while the others are prefixed, as in
    // "BBQLandUpgradePanel". Code that finds a panel by name depends on this difference.
    const std::string panelName =
        *landType == LandType::BurgerLand ? "UpgradePanel" : EnumName(*landType) + "UpgradePanel";
    engine::GameObject* panel =
        UiNode(panelName, scene.hud->transform, {0.0f, 0.0f}, {900.0f, 1400.0f});
    panel->SetActive(false);
    station->shopUpgradePanel = panel;
    // The rows below are placed here, at the creator's layout values.
    auto* holders = panel->AddComponent<UpgradeHolderCreator>();
    // The creator gets the same constants that place the rows below, so a recalculation on its
    // side would arrive at the same heights.
    holders->upgradePanel = panel;
    holders->firstHolderY = kFirstLandRowY;
    holders->holderDistance = kLandRowSpacing;
    Land* land = landRoot->GetComponent<Land>();
    // Counts rows from the top: ExtraMoney gets 0 and height 420, FasterFoodPickup gets 3 and
    // height -420.
    int index = 0;
    for (UpgradeItemType type : {UpgradeItemType::ExtraMoney, UpgradeItemType::MagnetExpand,
                                 UpgradeItemType::CustomerSpeed, UpgradeItemType::FasterFoodPickup})
        AddLandUpgradeRow(panel->transform, land, type, index++, spinner, rows);
}

// ---- Menu boards ----

engine::GameObject* BuildMenuBoard(GameplayScene& scene, PlatformType type,
                                   engine::GameObject* spinner) {
    // Returns the placed object so that BuildHiring can sort it by land. A missing entry and a
    // missing platform both give null without a log line.
    const std::string typeName = EnumName(type);
    const std::string name = typeName + "MenuBoard";
    if (!scene.layout.Has(name)) return nullptr;
    Platform* platform = PlatformOf(type);
    if (!platform) return nullptr;
    engine::GameObject* object = scene.layout.Place(name, platform->transform);
    AddTrigger(object);
    auto* board = object->AddComponent<MenuPriceBoard>();
    board->pricing = PricingSettings::For(type);
    // Copied from the platform, not read from the layout. BuildHiring reads it back to choose the
    // land's manager, so it must be set before this function returns.
    board->landType = platform->landType;
    board->upgrades = ScriptableBase::Load<CustomerUpgrades>();
    engine::GameObject* visual = Node("BoardVisual", object->transform, {0.0f, 1.5f, 0.0f});
    visual->AddComponent<engine::SpriteRenderer>()->sprite = "menu_board";
    board->menuBoardTransform = visual;
    board->price1Text = Caption("Price1Text", visual->transform);
    board->price2Text = Caption("Price2Text", visual->transform);
    engine::GameObject* max = Node("MaxLevel", visual->transform, {0.0f, 1.0f, 0.0f});
    // The mark for the highest level belongs to the visual and starts hidden.
    max->SetActive(false);
    board->maxLevelButton = max;

    // Unlike the reception popup, which is a shared template, this one is built directly on the
    // board, so each board has its own.
    engine::GameObject* popup =
        Node("MenuBoardPopup", object->transform, {0.0f, kPopupHeight, 0.0f});
    board->rewardedPopupObject = popup;
    engine::Button* adButton =
        UiButton("PopupButton", popup->transform, {0.0f, 0.0f}, "rewarded_button");
    auto* ad = adButton->gameObject->AddComponent<MenuBoardPopupButton>();
    ad->spinner = spinner;
    board->popupButtonScript = ad;
    engine::Button* free =
        UiButton("FirstBuyButton", popup->transform, {0.0f, -140.0f}, "free_button");
    // The free button goes straight to the board and bypasses the ad component, which sits on the
    // other button. The board keeps the object, not the button, so it can show or hide it.
    free->onClick.AddListener(board, [board] { board->FirstButtonClickWithoutAd(); });
    board->firstBuyButton = free->gameObject;
    return object;
}

// ---- Idle machines ----

void BuildIdleMachine(GameplayScene& scene, const std::string& name, engine::GameObject* spinner) {
    // An absent entry ends the function silently; a wrong one is reported further down.
    const nlohmann::json& entry = scene.layout.Entry(name);
    if (!entry.is_object()) return;
    const std::string platformName = entry.value("platform", std::string("BurgerPlatform"));
    Platform* platform = PlatformNamed(platformName);
    // Without "machineType" the text before "IdleMachine" is used: in "FoosballIdleMachine" the
    // search finds position 8, and the first 8 characters are "Foosball". If the ending is absent,
    // find returns npos and the whole name is tried.
    const auto machineType = ParseEnum<IdleMachineType>(
        entry.value("machineType", name.substr(0, name.find("IdleMachine"))));
    // Both are checked before anything is placed, so a bad entry leaves no half-built machine. The
    // dereferences of machineType below depend on this test.
    if (!platform || !machineType) {
        engine::Log::Warning("Hiring: idle machine '" + name +
                             "' names no platform or machine type of the scene");
        return;
    }
    engine::GameObject* object = scene.layout.Place(name, platform->transform);
    AddTrigger(object);
    auto* machine = object->AddComponent<IdleMachine>();
    // The limit, interval and panel time each have their own default, so an entry may leave out
    // any of them.
    machine->defaultMaxValue = entry.value("limit", 10);
    machine->defaultSpeedRate = entry.value("interval", 2.0f);
    machine->upgradePanelOpenTime = entry.value("panelTime", 1.0f);
    machine->upgrades = IdleMachineUpgrades::For(*machineType);
    engine::GameObject* inner = Node("InnerMachine", object->transform, {0.0f, 0.5f, 0.0f});
    // The sprite carries the enum's name, so a new machine type needs a sprite called the same.
    inner->AddComponent<engine::SpriteRenderer>()->sprite = EnumName(*machineType);
    machine->innerMachine = inner;
    machine->valueText = Caption("ValueText", object->transform);
    // A plain node without a component. It is not the IdleMoneySpawner, which is created at the
    // end and kept in a different field.
    machine->repeatedMoneySpawner = Node("IdleMoneyEffect", object->transform, {0.0f, 1.5f, 0.0f});
    engine::GameObject* particle = Node("UpgradeParticle", object->transform, {0.0f, 1.0f, 0.0f});
    particle->SetActive(false);
    machine->upgradeParticle = particle;

    // Every machine has its own panel, named after it. It is lowered by 300 and starts hidden.
    engine::GameObject* panel =
        UiNode(name + "Panel", scene.hud->transform, {0.0f, -300.0f}, {800.0f, 600.0f});
    panel->SetActive(false);
    machine->upgradePanel = panel;
    engine::Button* close =
        UiButton("CloseButton", panel->transform, {350.0f, 250.0f}, "close_button");
    close->onClick.AddListener(machine, [machine] { machine->CloseUpgradePanel(); });
    machine->machineLevelText = UiText("LevelText", panel->transform, {0.0f, 180.0f});
    machine->upgradeButton =
        UiButton("UpgradeButton", panel->transform, {-150.0f, 0.0f}, "money_button");
    machine->upgradeCostText = UiText("Cost", machine->upgradeButton->transform);
    machine->upgradeWithAdButton =
        UiButton("AdButton", panel->transform, {150.0f, 0.0f}, "rewarded_button");
    machine->upgradeWithAdCostText = UiText("AdCost", machine->upgradeWithAdButton->transform);
    auto* ad =
        machine->upgradeWithAdButton->gameObject->AddComponent<IdleMachineUpgradeRewardedButton>();
    // The machine and its ad button refer to each other, so both assignments are needed.
    ad->idleMachine = machine;
    ad->spinner = spinner;
    machine->idleRewardedButtonManager = ad;

    auto* spawner = Node("MoneySpawner", object->transform, {0.0f, 1.0f, 0.0f})
                        ->AddComponent<IdleMoneySpawner>();
    engine::GameObject* money = Node("MoneyParticle", spawner->transform);
    // The particle hangs under the spawner and starts hidden, so no money shows before the spawner
    // uses it.
    money->SetActive(false);
    spawner->moneyParticle = money;
    machine->idleMoneySpawner = spawner;
}

}  // namespace

// Desks, stations and idle machines do not depend on one another. The managers do depend on the
// stations and boards, so the loop over the lands has to follow both.
void BuildHiring(GameplayScene& scene) {
    engine::GameObject* spinner = SpinnerTemplate();
    engine::GameObject* receptionPopup =
        PopupTemplate<ReceptionRewardedPopupButton>("ReceptionPopup");
    // Lists only the desks that were built, in the order of kDeskPlatforms, so a position in the
    // list does not identify a platform type.
    auto* finder = scene.managers->AddComponent<ReceptionFinder>();
    for (PlatformType type : kDeskPlatforms)
        if (Reception* desk = BuildReception(scene, type, receptionPopup, spinner))
            finder->receptions.emplace_back(desk);

    // Filled by the stations and read by the managers below; it lives only as long as this
    // function.
    std::map<LandType, StationRows> stationRows;
    for (const char* name : kUpgradeStations) BuildStation(scene, name, spinner, stationRows);

    // Several platforms may stand on one land, so a land maps to a list of boards.
    std::map<LandType, std::vector<engine::Ref<engine::GameObject>>> boards;
    for (PlatformType type : kDeskPlatforms)
        if (engine::GameObject* board = BuildMenuBoard(scene, type, spinner))
            boards[board->GetComponent<MenuPriceBoard>()->landType].emplace_back(board);
    // Only lands listed in the scene description get a manager. Boards and rows of any other land
    // would stay without one.
    for (LandType landType : scene.desc.lands) {
        engine::GameObject* landRoot = scene.Land(landType);
        if (!landRoot) continue;
        auto* manager = landRoot->AddComponent<MenuBoardManager>();
        manager->landType = landType;
        // Indexing adds an empty list for a land without boards, so its manager simply gets none.
        manager->menuBoards = boards[landType];
        // Uses find so that a land without a station leaves the manager's row lists at their
        // defaults.
        if (auto rows = stationRows.find(landType); rows != stationRows.end()) {
            manager->extraMoneyItemHolders = rows->second.payment;
            manager->otherElementsUpgradeCanvas = rows->second.others;
        }
    }

    // These need the spinner and their platforms, but nothing from the managers above.
    for (const char* name : kIdleMachines) BuildIdleMachine(scene, name, spinner);
}

}  // namespace scenes
