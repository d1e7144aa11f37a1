/*
 * Builds what a platform needs to be redecorated, in one pass per decorated type that has a layout
 * entry. BuildDecorations hands the same catalogue to the panel, the surfaces and the tables, so
 * they all work from the same designs. The panel and the manager point at each other: the panel is
 * made first, and BuildManager then sets the link back. The spinner template and the cheer text
 * are made once and shared by the platforms. Objects that must not wake half filled stay inactive
 * while their fields are set, and the finder gets the finished manager list last.
 */
#include "scenes/DecorationFeature.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/DecorationRewardedButton.h"
#include "core/service/Platform.h"
#include "core/service/Table.h"
#include "growth/PlatformParts.h"
#include "growth/TableSettings.h"
#include "growth/decoration/DecorationCatalogue.h"
#include "growth/decoration/DecorationChangeAnimation.h"
#include "growth/decoration/DecorationChangeTextRandom.h"
#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/DecorationManagerFinder.h"
#include "growth/decoration/DecorationScrollLimit.h"
#include "growth/decoration/DecorationUIHolder.h"
#include "growth/decoration/DecorationUIManager.h"
#include "growth/decoration/FloorDecorationChange.h"
#include "growth/decoration/Flower.h"
#include "growth/decoration/FlowerSettings.h"
#include "growth/decoration/ShopPanelOpener.h"
#include "growth/decoration/WallDecorationChange.h"
#include "platform/GameObject.h"
#include "platform/JsonRead.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "presentation/camera/CameraTutorial.h"
#include "presentation/tutorial/Tutorial.h"
#include "scenes/GameplayScene.h"

namespace scenes {
namespace {

// Layout entries read here, one per decorated platform "<Type>Platform":
//   {"name": "BurgerDecorationShop", "position": [5, 0, -6], "waitTime": 1,
//    "walls": [[0, 2, 20]], "flowerPots": [[-9, 0, -3]]}
// The pad stands at its world position; walls and flower pots are local to the platform.
const PlatformType kDecoratedPlatforms[] = {PlatformType::Burger, PlatformType::Sushi,
                                            PlatformType::Cafe,   PlatformType::Pizza,
                                            PlatformType::BBQ,    PlatformType::Wine};

// Over the follow camera (10), like the tutorial's shots.
constexpr int kDecorationCameraPriority = 15;
// The tab index ties this array to kCameraSuffixes and kCameraOffsets: index 1 is "Floors",
// "FloorDecoration" and {0, 16, -6}. Reorder all three together, or a tab ends up with another
// kind's camera.
constexpr const char* kTabNames[DecorationUIManager::TabCount] = {"Walls", "Floors", "Tables",
                                                                  "Paintings", "Flowers"};
// Joined to the platform type's name to form the name of a camera shot, for example
// "SushiFloorDecoration".
constexpr const char* kCameraSuffixes[DecorationUIManager::TabCount] = {
    "WallDecoration", "FloorDecoration", "TableDecoration", "PaintingDecoration",
    "FlowerDecoration"};
// Where each kind's camera stands, from the platform, looking down at 50 degrees.
constexpr engine::Vector3 kCameraOffsets[DecorationUIManager::TabCount] = {
    {0, 12, 4}, {0, 16, -6}, {0, 10, -4}, {0, 12, 4}, {0, 10, -2}};

// The offset is relative to the parent, so the child keeps its place on a platform wherever that
// platform stands. Left out, it puts the child at the parent's origin.
engine::GameObject* Child(const std::string& name, engine::Transform* parent,
                          engine::Vector3 local = {}) {
    engine::GameObject* child = engine::GameObject::Create(name, parent);
    child->transform->SetLocalPosition(local);
    return child;
}

// Reads a list of [x, y, z] points from a layout entry. A missing field, or one that is not an
// array, gives an empty list, so walls and flower pots are optional. A point that cannot be read
// as three floats is skipped on its own: [[0, 2, 20], "x"] still yields one point.
std::vector<engine::Vector3> ReadPoints(const nlohmann::json& entry, const char* field) {
    std::vector<engine::Vector3> points;
    if (!entry.is_object() || !entry.contains(field) || !entry[field].is_array()) return points;
    for (const nlohmann::json& point : entry[field])
        if (auto v = engine::json::TryGet<std::array<float, 3>>(point))
            points.push_back({(*v)[0], (*v)[1], (*v)[2]});
    return points;
}

// The three effects of the change animation are all made here and differ only in name; each is a
// template with a particle system left at its defaults.
engine::GameObject* Effect(const std::string& name) {
    engine::GameObject* effect = engine::GameObject::CreateTemplate(name);
    effect->AddComponent<engine::ParticleSystem>();
    return effect;
}

// The box is 260 by 70 for every label, wider than the 180 of a tab or the 220 of the buy button
// beneath it. Centring keeps the text in the middle of the button all the same.
engine::Text* UiLabel(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                      const std::string& text) {
    auto* label = UiObject(name, parent, at, {260.0f, 70.0f})->AddComponent<engine::Text>();
    label->text = text;
    label->alignment = engine::Text::Alignment::Center;
    return label;
}

// A shop cell: picture, price, buy-or-use, preview and rewarded-ad buttons.
engine::GameObject* CellTemplate(const std::string& name, engine::GameObject* spinner) {
    // The parts are stored in the cell's DecorationUIHolder, which is how code that works with a
    // cell reaches its picture, price and buttons. Nothing here is tied to a particular
    // decoration; the template only carries the shape.
    engine::GameObject* cell = engine::GameObject::CreateTemplate(name);
    engine::EnsureRectTransform(cell)->SetSizeDelta({300.0f, 460.0f});
    cell->AddComponent<engine::Image>()->sprite = "decoration_cell";
    auto* holder = cell->AddComponent<DecorationUIHolder>();
    engine::GameObject* picture =
        UiObject("Image", cell->transform, {0.0f, 100.0f}, {240.0f, 240.0f});
    holder->image = picture->AddComponent<engine::Image>();
    holder->buyButton = UiButton("BuyButton", cell->transform, {0.0f, -60.0f}, {220.0f, 90.0f});
    holder->buyButton->GetComponent<engine::Image>()->sprite = "decoration_buy";
    // The "0" is a placeholder, because the template does not know which decoration a cell will
    // offer.
    holder->cost = UiLabel("Cost", holder->buyButton->transform, {0.0f, 0.0f}, "0");
    holder->previewButton =
        UiButton("PreviewButton", cell->transform, {110.0f, 180.0f}, {70.0f, 70.0f});
    holder->previewButton->GetComponent<engine::Image>()->sprite = "decoration_preview";
    holder->buyWithAdButton =
        UiButton("BuyWithAdButton", cell->transform, {0.0f, -170.0f}, {220.0f, 90.0f});
    holder->buyWithAdButton->GetComponent<engine::Image>()->sprite = "rewarded_button";
    // The ad component sits on the button's own object, so it needs the link back to the holder to
    // know which cell it belongs to. The spinner is the template shared by every panel.
    auto* ad = holder->buyWithAdButton->gameObject->AddComponent<DecorationRewardedButton>();
    ad->decorationUIHolder = holder;
    ad->spinner = spinner;
    holder->checkButtonImage = "decoration_in_use";
    holder->useButtonImage = "decoration_use";
    return cell;
}

engine::GameObject* SpinnerTemplate() {
    engine::GameObject* spinner = engine::GameObject::CreateTemplate("DecorationSpinner");
    engine::EnsureRectTransform(spinner)->SetSizeDelta({80.0f, 80.0f});
    spinner->AddComponent<engine::Image>()->sprite = "spinner";
    return spinner;
}

// Builds one platform's shop panel and returns its UI manager. The manager's decorationManager
// field is still unset at that point; BuildManager fills it in, so the two calls belong together
// and in this order.
DecorationUIManager* BuildPanel(GameplayScene& scene, PlatformType type,
                                const DecorationCatalogue& catalogue, engine::GameObject* spinner) {
    const std::string typeName = EnumName(type);
    engine::GameObject* panel = UiObject(typeName + "DecorationPanel", scene.hud->transform,
                                         {0.0f, -520.0f}, {1000.0f, 760.0f});
    panel->AddComponent<engine::Image>()->sprite = "decoration_panel";
    // Built hidden: the panel wakes, and builds its cells, when the pad first opens it.
    panel->SetActive(false);
    auto* ui = panel->AddComponent<DecorationUIManager>();
    ui->parentPanel = panel;
    ui->platformType = type;
    // The same component that AddCameras looks up and treats as optional.
    ui->cameraTutorial = scene.managers->GetComponent<CameraTutorial>();
    ui->productHolderPrefab = CellTemplate(typeName + "DecorationCell", spinner);
    ui->wallDecorationObjects = catalogue.walls;
    ui->floorDecorationObjects = catalogue.floors;
    ui->tableDecorationObjects = catalogue.tables;
    ui->paintingDecorationObjects = catalogue.paintings;
    ui->flowerDecorationObjects = catalogue.flowers;

    engine::Button* close =
        UiButton("CloseButton", panel->transform, {460.0f, 340.0f}, {90.0f, 90.0f});
    close->GetComponent<engine::Image>()->sprite = "close_button";
    close->onClick.AddListener(ui, [ui] { ui->ClosePanel(); });
    ui->slider = UiObject("DecorationSlider", panel->transform, {0.0f, -330.0f}, {900.0f, 40.0f})
                     ->AddComponent<engine::Slider>();
    // The cells do not exist yet, so the length to scroll is unknown and the slider starts with a
    // maximum of zero.
    ui->slider->SetMaxValue(0.0f);
    // Each turn adds one entry to buttons, to both sprite lists and to panels, so one index means
    // the same tab in all four. An early continue in this loop would shift them against each
    // other.
    for (int tab = 0; tab < DecorationUIManager::TabCount; ++tab) {
        const std::string name = kTabNames[tab];
        // Tabs are 180 wide and 200 apart, which leaves gaps of 20. Tab 0 stands at x -400, tab 2
        // at 0 and tab 4 at 400, so the five are centred on the panel.
        engine::Button* button =
            UiButton(name + "Tab", panel->transform,
                     {-400.0f + 200.0f * static_cast<float>(tab), 300.0f}, {180.0f, 80.0f});
        UiLabel(name + "TabText", button->transform, {0.0f, 0.0f}, name);
        ui->buttons.emplace_back(button);
        ui->buttonActiveSprites.push_back("tab_active");
        ui->buttonInactiveSprites.push_back("tab_inactive");
        engine::GameObject* page =
            UiObject(name + "Panel", panel->transform, {0.0f, -20.0f}, {960.0f, 520.0f});
        engine::GameObject* row = UiObject("Row", page->transform, {0.0f, 0.0f}, {960.0f, 480.0f});
        // The limit goes on the row inside the page, not on the page itself, and the limits of all
        // five tabs refer to the one slider.
        auto* limit = row->AddComponent<DecorationScrollLimit>();
        limit->maxX = 0.0f;
        limit->slider = ui->slider;
        ui->panels.emplace_back(page);
    }
    return ui;
}

// Adds one camera per tab and registers it with the CameraTutorial. Without that component there
// is nothing to register with, so no cameras are made.
void AddCameras(GameplayScene& scene, PlatformType type, engine::Transform* platform) {
    auto* shots = scene.managers->GetComponent<CameraTutorial>();
    if (!shots) return;
    for (int tab = 0; tab < DecorationUIManager::TabCount; ++tab) {
        const std::string name = EnumName(type) + kCameraSuffixes[tab];
        engine::GameObject* camera = engine::GameObject::Create(name + "Camera");
        // The cameras have no parent and get a world position once, so they would not follow a
        // platform that moves later. For a platform at (20, 0, 0) the floor camera stands at (20,
        // 16, -6).
        camera->transform->SetPosition(platform->Position() + kCameraOffsets[tab]);
        camera->transform->SetEulerAngles({50.0f, 0.0f, 0.0f});
        camera->AddComponent<engine::Camera>()->priority = kDecorationCameraPriority;
        // Kept off until a shot needs it: its priority of 15 beats the follow camera's 10, so an
        // active one would take over the view from the start.
        camera->SetActive(false);
        // The shot is registered under the plain name, without the "Camera" that ends the object's
        // name.
        shots->targets.push_back({name, camera, 0.0f});
    }
}

// Makes the platform's decoration manager with its change animation and links it to the panel from
// BuildPanel. Without a land root the object is created with no parent.
DecorationManager* BuildManager(GameplayScene& scene, PlatformType type, Platform& platform,
                                DecorationUIManager* ui, engine::GameObject* cheer) {
    engine::GameObject* landRoot = scene.Land(platform.landType);
    // Kept off the platform, which waits inactive until bought: ownership
    // loads now, before anything starts.
    engine::GameObject* object = engine::GameObject::Create(
        EnumName(type) + "DecorationManager", landRoot ? landRoot->transform : nullptr);
    // Switched off before the components are added and on again once all fields are set, so
    // neither component wakes without its platform type, panel or effects.
    object->SetActive(false);
    auto* manager = object->AddComponent<DecorationManager>();
    manager->platformType = type;
    manager->uiManager = ui;
    auto* anim = object->AddComponent<DecorationChangeAnimation>();
    engine::GameObject* label = engine::GameObject::CreateTemplate("NewDesignText");
    label->AddComponent<engine::Text>()->text = "New design!";
    anim->newDesignText = label;
    anim->changeParticle = Effect("DecorationChangeParticle");
    anim->nonObjectChangeParticle = Effect("DecorationRiseParticle");
    anim->nonObjectChangeParticle2 = Effect("DecorationSparkleParticle");
    anim->changeTextCanvas = cheer;
    anim->animPower = 1.0f;
    anim->particleScale = 1.5f;
    object->SetActive(true);
    // Set after the manager has woken. The panel itself is still inactive, so it finds the link in
    // place when it first wakes.
    ui->decorationManager = manager;
    return manager;
}

// Places the pad that opens the panel and, for Burger alone, hands the tutorial its props. The
// panel must already be built, because the opener keeps a reference to it.
void BuildPad(GameplayScene& scene, PlatformType type, Platform& platform,
              engine::GameObject* panel, const nlohmann::json& entry) {
    // The same name under which BuildDecorations fetched the entry; keep the two in step, or the
    // pad and its settings come from different places in the layout.
    const std::string name = EnumName(type) + "DecorationShop";
    engine::GameObject* pad = scene.layout.Place(name, platform.transform);
    auto* box = pad->AddComponent<engine::BoxCollider>();
    // A trigger reports who enters without blocking the way, so the player can stand on the pad.
    box->isTrigger = true;
    box->size = {3.0f, 1.0f, 3.0f};
    pad->AddComponent<engine::SpriteRenderer>()->sprite = "decoration_pad";
    auto* opener = pad->AddComponent<ShopPanelOpener>();
    opener->shopPanel = panel;
    // An entry without a waitTime gets 1.
    opener->shopOpenTime = engine::json::Value(entry, "waitTime", 1.0f);
    opener->shopRotateObject = Child("RotatingSign", pad->transform, {0.0f, 1.5f, 0.0f});
    opener->shopTopPart = Child("TopPart", pad->transform, {0.0f, 2.5f, 0.0f});
    if (type != PlatformType::Burger) return;
    // The tutorial's customization step shows the Burger pad with its particle and arrow.
    Tutorial* tutorial = scene.managers->GetComponent<Tutorial>();
    engine::GameObject* particle =
        Child("CustomizationParticle", pad->transform, {0.0f, 0.5f, 0.0f});
    particle->AddComponent<engine::ParticleSystem>();
    particle->SetActive(false);
    engine::GameObject* arrow = Child("CustomizationArrow", pad->transform, {0.0f, 3.5f, 0.0f});
    arrow->SetActive(false);
    // Only the Burger pad gets this far, so no other platform overwrites these fields. The
    // Tutorial has to be on the managers object before a Burger shop is built.
    tutorial->customizationStation = pad;
    tutorial->customizationStationParticle = particle;
    tutorial->customizationArrow = arrow;
}

// Makes the surfaces that change with the decoration: one floor in any case, plus walls and flower
// pots as the entry lists them. Each applier is given the platform type and no pointer to a
// manager.
void BuildSurfaces(PlatformType type, Platform& platform, const DecorationCatalogue& catalogue,
                   const nlohmann::json& entry) {
    const std::string typeName = EnumName(type);
    engine::GameObject* floor = Child(typeName + "DecorationFloor", platform.transform);
    auto* floorSurface = floor->AddComponent<engine::MeshRenderer>();
    floorSurface->mesh = "floor";
    // The floor and each wall get a material object of their own, even where the names match, so a
    // change to one wall's material does not reach the others.
    floorSurface->SetSharedMaterial(std::make_shared<engine::Material>(typeName + "SceneFloor"));
    floor->AddComponent<FloorDecorationChange>()->platformType = type;

    int wallIndex = 0;
    for (engine::Vector3 at : ReadPoints(entry, "walls")) {
        // Numbering starts at 1 and counts only the points that ReadPoints accepted, so a skipped
        // point leaves no gap in the names.
        engine::GameObject* wall =
            Child(typeName + "Wall" + std::to_string(++wallIndex), platform.transform, at);
        auto* surface = wall->AddComponent<engine::MeshRenderer>();
        surface->mesh = "wall";
        surface->SetSharedMaterial(std::make_shared<engine::Material>(typeName + "SceneWall"));
        wall->AddComponent<WallDecorationChange>()->platformType = type;
    }

    int potIndex = 0;
    for (engine::Vector3 at : ReadPoints(entry, "flowerPots")) {
        engine::GameObject* pot =
            Child(typeName + "FlowerPot" + std::to_string(++potIndex), platform.transform, at);
        pot->AddComponent<engine::MeshRenderer>()->mesh = "flower_pot";
        pot->AddComponent<Flower>()->platformType = type;
        // Every pot holds a variant for each flower in the catalogue, and only the first is
        // active, so the order of the catalogue decides the default. With no flowers in it the pot
        // stays empty.
        bool first = true;
        for (const auto& flower : catalogue.flowers) {
            engine::GameObject* variant = Child(flower->name, pot->transform, {0.0f, 0.6f, 0.0f});
            variant->AddComponent<engine::MeshRenderer>()->mesh =
                "flower_" + EnumName(flower->style);
            // Ties the variant to its catalogue entry, so a chosen flower can be matched to the
            // child that shows it.
            variant->AddComponent<FlowerSettings>()->flowerDecorationObject = flower.get();
            variant->SetActive(first);
            first = false;
        }
    }
}

// One variant child per table decoration, each with its own seat points and
// VIP sign; the first (the default) shows until the table applies its own.
void AddTableVariants(Table& table, const DecorationCatalogue& catalogue) {
    bool first = true;
    for (const auto& decoration : catalogue.tables) {
        // The numeric value of the style sets how far the seat stands from the table's centre:
        // style 0 gives 1.0 and style 3 gives 1.3. Reordering the style enum would therefore move
        // the seats.
        const float depth = 1.0f + 0.1f * static_cast<float>(decoration->style);
        engine::GameObject* variant = Child(decoration->name, table.transform);
        variant->AddComponent<engine::MeshRenderer>()->mesh =
            "table_" + EnumName(decoration->style);
        auto* settings = variant->AddComponent<TableSettings>();
        settings->tableDecorationObject = decoration.get();
        // Copied from the table that receives the variant, since a catalogue entry serves tables
        // of either size.
        settings->isFourTable = table.isFourTable;
        settings->sitPosition = Child("SitPosition", variant->transform, {0.0f, 0.0f, -depth});
        settings->lookPosition = Child("LookPosition", variant->transform);
        settings->servePosition = Child("ServePosition", variant->transform, {0.0f, 1.0f, 0.0f});
        engine::GameObject* sign = Child("VipTableSign", variant->transform, {0.0f, 2.5f, 0.0f});
        sign->transform->SetLocalScale(
            {TableBase::VipSignScale, TableBase::VipSignScale, TableBase::VipSignScale});
        // The sign starts hidden on every variant, including the active one.
        sign->SetActive(false);
        settings->vipTableSign = sign;
        variant->SetActive(first);
        first = false;
    }
}

// Gives variants to the tables of this type already in the scene, inactive ones included because
// an unbought platform is inactive too. The slot template is handled separately, and must be done
// before slots are copied from it, or the copies lack the variants. A platform with no extension
// parts, slot part or slot table skips that step.
void BuildTableVariants(PlatformType type, Platform& platform,
                        const DecorationCatalogue& catalogue) {
    for (Table* table : engine::FindObjectsOfType<Table>(true))
        if (table->platformType == type) AddTableVariants(*table, catalogue);
    // The extension parts' table slots are copies of this template.
    if (auto* parts = platform.GetComponent<PlatformParts>())
        if (parts->defaultSlotPart)
            if (auto* slotTable = parts->defaultSlotPart->GetComponentInChildren<Table>(true))
                AddTableVariants(*slotTable, catalogue);
}

// Returns the first platform of the type, active or not, or null if the scene has none;
// BuildDecorations logs that case and moves on.
Platform* PlatformOf(PlatformType type) {
    for (Platform* platform : engine::FindObjectsOfType<Platform>(true))
        if (platform->platformType == type) return platform;
    return nullptr;
}

// Makes the one cheer label on the HUD. It starts inactive, and each platform's change animation
// receives the same object.
engine::GameObject* CheerText(GameplayScene& scene) {
    engine::GameObject* object =
        UiObject("DecorationChangeText", scene.hud->transform, {0.0f, 300.0f}, {700.0f, 140.0f});
    auto* label = object->AddComponent<engine::Text>();
    label->fontSize = 72.0f;
    label->alignment = engine::Text::Alignment::Center;
    auto* cheer = object->AddComponent<DecorationChangeTextRandom>();
    cheer->text = label;
    cheer->texts = {"Looking good!", "Stylish!", "What a place!", "Customers love it!"};
    object->SetActive(false);
    return object;
}

}  // namespace

void BuildDecorations(GameplayScene& scene) {
    // Filled in the order of kDecoratedPlatforms, with the skipped platforms left out, so a
    // position in this list is not an index into that array.
    std::vector<engine::Ref<DecorationManager>> managers;
    engine::GameObject* spinner = nullptr;
    engine::GameObject* cheer = nullptr;
    for (PlatformType type : kDecoratedPlatforms) {
        const std::string typeName = EnumName(type);
        const nlohmann::json& entry = scene.layout.Entry(typeName + "DecorationShop");
        // No entry simply means that this layout does not decorate the platform, so it is skipped
        // in silence. An entry whose platform is absent is a mismatch and gets a warning.
        if (!entry.is_object()) continue;
        Platform* platform = PlatformOf(type);
        if (!platform) {
            engine::Log::Warning("Decorations: the scene has no " + typeName + " platform");
            continue;
        }
        // Held by shared pointer for the whole pass, since the builders below take the catalogue
        // by reference.
        const std::shared_ptr<DecorationCatalogue> catalogue = DecorationCatalogue::For(type);
        // Made on first need, so a layout without decorated platforms creates neither the spinner
        // nor the cheer text.
        if (!spinner) spinner = SpinnerTemplate();
        if (!cheer) cheer = CheerText(scene);
        DecorationUIManager* ui = BuildPanel(scene, type, *catalogue, spinner);
        managers.emplace_back(BuildManager(scene, type, *platform, ui, cheer));
        BuildPad(scene, type, *platform, ui->gameObject, entry);
        BuildSurfaces(type, *platform, *catalogue, entry);
        BuildTableVariants(type, *platform, *catalogue);
        AddCameras(scene, type, platform->transform);
    }
    // Made with its list, before any applier or table starts.
    engine::GameObject* finderObject = engine::GameObject::Create("DecorationManagerFinder");
    // The finder is made even when no platform qualified; its list is then empty.
    finderObject->SetActive(false);
    finderObject->AddComponent<DecorationManagerFinder>()->decorationManagerList = managers;
    finderObject->SetActive(true);
}

}  // namespace scenes
