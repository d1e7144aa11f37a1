/*
 * Builds a small restaurant whose wall, floor, flower pot and table follow a decoration manager.
 * SetUp makes the catalogue of assets; BuildPanel hands it to the panel, BuildManager ties manager
 * and panel together, and BuildFinder lists the manager so that it can be looked up by platform.
 * BuildRestaurant runs these in that order and then adds the four followers. The bought and in-use
 * flags live in the shared assets and the player's choices in the save file, and both carry over a
 * restart.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../core/PurchaseFixture.h"
#include "ads/DecorationRewardedButton.h"
#include "core/service/Table.h"
#include "growth/TableSettings.h"
#include "growth/decoration/DecorationChangeAnimation.h"
#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/DecorationManagerFinder.h"
#include "growth/decoration/DecorationScrollLimit.h"
#include "growth/decoration/DecorationUIHolder.h"
#include "growth/decoration/DecorationUIManager.h"
#include "growth/decoration/FloorDecorationChange.h"
#include "growth/decoration/FloorDecorationObject.h"
#include "growth/decoration/Flower.h"
#include "growth/decoration/FlowerDecorationObject.h"
#include "growth/decoration/FlowerSettings.h"
#include "growth/decoration/ShopPanelOpener.h"
#include "growth/decoration/TableDecorationObject.h"
#include "growth/decoration/WallDecorationChange.h"
#include "growth/decoration/WallDecorationObject.h"
#include "platform/SaveFile.h"
#include "platform/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "rewards/BoostManager.h"

namespace decoration_test {

// Makes an asset whose picture name derives from its own, so "BrickWall" shows
// "BrickWall_picture". The index is its position in the remote price list of its family. The
// platform isn't set here, so a test for another platform must assign it.
template <class D>
std::shared_ptr<D> Asset(const std::string& name, int index, int price, bool isDefault = false) {
    auto asset = std::make_shared<D>();
    asset->name = name;
    asset->index = index;
    asset->price = price;
    asset->defaultDecoration = isDefault;
    asset->UIImage = name + "_picture";
    return asset;
}

// One Burger platform's decorations: its catalogue, panel, manager, the
// scene's finder, and a wall, a floor, a flower pot and a table that follow
// them. The assets outlive a restart, as the game's shared assets do.
class DecorationTest : public purchase_test::PurchaseTest {
protected:
    // Makes only the catalogue, no scene. A test can therefore still change the lists or the save
    // file before it calls BuildRestaurant.
    void SetUp() override {
        PurchaseTest::SetUp();
        ResetDecorationStatics();
        // Each family begins with its default, at index 0 and price 0.
        plainWall = Asset<WallDecorationObject>("PlainWall", 0, 0, true);
        brickWall = Asset<WallDecorationObject>("BrickWall", 1, 150);
        woodWall = Asset<WallDecorationObject>("WoodWall", 2, 300);
        // Each asset gets a material object of its own, so comparing pointers is enough to tell
        // which one a surface shows.
        for (const auto& wall : {plainWall, brickWall, woodWall})
            wall->wallMaterial = std::make_shared<engine::Material>(wall->name);
        tileFloor = Asset<FloorDecorationObject>("TileFloor", 0, 0, true);
        woodFloor = Asset<FloorDecorationObject>("WoodFloor", 1, 200);
        for (const auto& floor : {tileFloor, woodFloor})
            floor->floorMaterial = std::make_shared<engine::Material>(floor->name);
        defaultTable = Asset<TableDecorationObject>("DefaultTable", 0, 0, true);
        modernTable = Asset<TableDecorationObject>("ModernTable", 1, 250);
        defaultFlowers = Asset<FlowerDecorationObject>("DefaultFlowers", 0, 0, true);
        roses = Asset<FlowerDecorationObject>("Roses", 1, 100);
        // The lists share the assets with the named members, so a flag the manager sets through
        // the panel can be read from brickWall or roses directly.
        walls = {plainWall, brickWall, woodWall};
        floors = {tileFloor, woodFloor};
        tables = {defaultTable, modernTable};
        flowers = {defaultFlowers, roses};
    }

    void TearDown() override {
        ResetDecorationStatics();
        PurchaseTest::TearDown();
    }

    // These events are static and would carry subscribers from one scene into the next. Run this
    // before a new scene is built, since clearing also cuts off the objects that already listen.
    static void ResetDecorationStatics() {
        DecorationManager::ResetStatics();
        ShopPanelOpener::onDecorationOpened.Clear();
        BoostManager::onOtherUIOpen.Clear();
        BoostManager::onOtherUIClose.Clear();
    }

    // The panel, hidden until the pad shows it, with a row per tab.
    DecorationUIManager* BuildPanel(PlatformType type = PlatformType::Burger) {
        // The panel comes back hidden and without a manager; BuildManager sets that link.
        engine::GameObject* object = engine::GameObject::Create("DecorationPanel");
        engine::EnsureRectTransform(object);
        // Hidden before the component is added, so that catalogue, tabs and rows are all in place
        // when the panel is first shown.
        object->SetActive(false);
        auto* ui = object->AddComponent<DecorationUIManager>();
        ui->parentPanel = object;
        ui->platformType = type;
        ui->wallDecorationObjects = walls;
        ui->floorDecorationObjects = floors;
        ui->tableDecorationObjects = tables;
        ui->flowerDecorationObjects = flowers;
        ui->slider = UiChild("Slider", object->transform)->AddComponent<engine::Slider>();
        // The tab number is the common index of buttons, both sprite lists and pages, so all four
        // must grow together in each round.
        for (int tab = 0; tab < DecorationUIManager::TabCount; ++tab) {
            engine::GameObject* button = UiChild("Tab" + std::to_string(tab), object->transform);
            button->AddComponent<engine::Image>();
            ui->buttons.emplace_back(button->AddComponent<engine::Button>());
            ui->buttonActiveSprites.push_back("active");
            ui->buttonInactiveSprites.push_back("inactive");
            engine::GameObject* page = UiChild("Page" + std::to_string(tab), object->transform);
            auto* limit = UiChild("Row", page->transform)->AddComponent<DecorationScrollLimit>();
            // The rows share the panel's single slider, so its range has to follow the tab that is
            // open.
            limit->slider = ui->slider;
            ui->panels.emplace_back(page);
        }
        ui->productHolderPrefab = CellTemplate();
        return ui;
    }

    static engine::GameObject* UiChild(const std::string& name, engine::Transform* parent) {
        engine::GameObject* child = engine::GameObject::Create(name, parent);
        engine::EnsureRectTransform(child);
        return child;
    }

    // The Image sits on the same object as the button, where the tests read the button's state
    // from its sprite.
    static engine::Button* UiButton(const std::string& name, engine::Transform* parent) {
        engine::GameObject* object = UiChild(name, parent);
        object->AddComponent<engine::Image>();
        return object->AddComponent<engine::Button>();
    }

    static engine::GameObject* CellTemplate() {
        // The rows are filled with copies of this cell, so everything the holder refers to is
        // built inside it.
        engine::GameObject* cell = engine::GameObject::CreateTemplate("Cell");
        engine::EnsureRectTransform(cell);
        auto* holder = cell->AddComponent<DecorationUIHolder>();
        holder->image = UiChild("Image", cell->transform)->AddComponent<engine::Image>();
        holder->buyButton = UiButton("Buy", cell->transform);
        // The price is a child of the buy button and not of the cell, so it moves with the button.
        holder->cost = UiChild("Cost", holder->buyButton->transform)->AddComponent<engine::Text>();
        holder->previewButton = UiButton("Preview", cell->transform);
        holder->buyWithAdButton = UiButton("Ad", cell->transform);
        // The ad component refers back to the holder, through which it reaches the decoration on
        // sale.
        holder->buyWithAdButton->gameObject->AddComponent<DecorationRewardedButton>()
            ->decorationUIHolder = holder;
        holder->checkButtonImage = "in_use";
        holder->useButtonImage = "use";
        return cell;
    }

    // A manager made the way the scene makes it: its panel set before it wakes.
    DecorationManager* BuildManager(DecorationUIManager* ui,
                                    PlatformType type = PlatformType::Burger) {
        engine::GameObject* object = engine::GameObject::Create("DecorationManager");
        object->SetActive(false);
        auto* manager = object->AddComponent<DecorationManager>();
        manager->platformType = type;
        manager->uiManager = ui;
        auto* anim = object->AddComponent<DecorationChangeAnimation>();
        // Of the three effect templates only this one carries a Text and only the burst below a
        // ParticleSystem. Tests count those two component types to count running effects, so
        // adding either to another template would upset the numbers.
        engine::GameObject* label = engine::GameObject::CreateTemplate("NewDesignText");
        label->AddComponent<engine::Text>();
        anim->newDesignText = label;
        engine::GameObject* burst = engine::GameObject::CreateTemplate("ChangeParticle");
        burst->AddComponent<engine::ParticleSystem>();
        anim->changeParticle = burst;
        anim->nonObjectChangeParticle = engine::GameObject::CreateTemplate("RiseParticle");
        anim->animPower = 1.0f;
        object->SetActive(true);
        // A null panel is allowed: the manager then stands alone and there is nothing to link
        // back.
        if (ui) ui->decorationManager = manager;
        return manager;
    }

    // The finder makes its list available as it becomes active, without a frame in between, so the
    // list must be filled first. With several finders the one built last decides. The list holds
    // Refs, so a destroyed manager reads as absent.
    static DecorationManagerFinder* BuildFinder(std::vector<engine::Ref<DecorationManager>> list) {
        engine::GameObject* object = engine::GameObject::Create("Finder");
        object->SetActive(false);
        object->AddComponent<DecorationManagerFinder>()->decorationManagerList = std::move(list);
        object->SetActive(true);
        return object->GetComponent<DecorationManagerFinder>();
    }

    void BuildRestaurant(PlatformType type = PlatformType::Burger) {
        // Manager and finder come before the followers, which look up their platform's manager to
        // learn what is in use.
        panel = BuildPanel(type);
        manager = BuildManager(panel, type);
        BuildFinder({manager});
        engine::GameObject* wallObject = engine::GameObject::Create("Wall");
        wallSurface = wallObject->AddComponent<engine::MeshRenderer>();
        // Kept in a member because tests check that a wall with nothing to apply still has exactly
        // this material.
        sceneWall = std::make_shared<engine::Material>("SceneWall");
        wallSurface->SetSharedMaterial(sceneWall);
        wall = wallObject->AddComponent<WallDecorationChange>();
        wall->platformType = type;
        engine::GameObject* floorObject = engine::GameObject::Create("Floor");
        floorSurface = floorObject->AddComponent<engine::MeshRenderer>();
        floorSurface->SetSharedMaterial(std::make_shared<engine::Material>("SceneFloor"));
        floor = floorObject->AddComponent<FloorDecorationChange>();
        floor->platformType = type;
        engine::GameObject* potObject = engine::GameObject::Create("FlowerPot");
        pot = potObject->AddComponent<Flower>();
        pot->platformType = type;
        // One child per flower asset, all active at first: the pot has to hide the ones not in
        // use. The link is a plain pointer, which holds because the fixture keeps the assets
        // alive.
        for (const auto& flower : flowers) {
            engine::GameObject* variant =
                engine::GameObject::Create(flower->name, potObject->transform);
            variant->AddComponent<FlowerSettings>()->flowerDecorationObject = flower.get();
        }
        engine::GameObject* tableObject = engine::GameObject::Create("Table");
        table = tableObject->AddComponent<Table>();
        table->platformType = type;
        // Each variant brings its own sit, look and serve points, since the table takes over those
        // of the variant it shows.
        for (const auto& decoration : tables) {
            engine::GameObject* variant =
                engine::GameObject::Create(decoration->name, tableObject->transform);
            auto* settings = variant->AddComponent<TableSettings>();
            settings->tableDecorationObject = decoration.get();
            settings->sitPosition = engine::GameObject::Create("Sit", variant->transform);
            settings->lookPosition = engine::GameObject::Create("Look", variant->transform);
            settings->servePosition = engine::GameObject::Create("Serve", variant->transform);
        }
        // One frame lets the followers start and take on the look in use, so tests can check
        // surfaces right after this call.
        engine->Step(1 / 60.f);
    }

    // A new run on the same save file and the same assets.
    void RestartRestaurant() {
        // Pause comes before quit, as when an app is left and then closed, so the old scene passes
        // through both before the new one is built. SetUp doesn't run again, which is why the
        // assets keep their flags. Panel, manager and followers are replaced, so pointers copied
        // earlier are stale.
        engine->SetApplicationPause(true);
        engine->Quit();
        Restart();
        ResetDecorationStatics();
        CreateWorld();
        BuildRestaurant();
    }

    // The variant child a pot or table shows, or null when not exactly one shows.
    static engine::GameObject* Shown(const engine::Component* holder) {
        // A second active child ends the search with null, so a pot showing both flowers fails a
        // test just as one showing none does.
        engine::GameObject* shown = nullptr;
        for (engine::Transform* child : holder->transform->Children())
            if (child->gameObject->ActiveSelf()) {
                if (shown) return nullptr;
                shown = child->gameObject;
            }
        return shown;
    }

    // Matches by asset identity, not by name; the result is null when no living cell shows the
    // asset.
    DecorationUIHolder* CellOf(const DecorationBase* asset) const {
        for (const auto& cell : manager->uiHolders)
            if (cell && cell->decorationObject.get() == asset) return cell.Get();
        return nullptr;
    }

    // Tells only that the key exists, whatever its value. Load the value where true and false must
    // be told apart.
    static bool Saved(const std::string& key) { return engine::SaveFile().KeyExists(key); }

    // The fixture owns the assets, so these pointers stay valid across RestartRestaurant.
    std::shared_ptr<WallDecorationObject> plainWall, brickWall, woodWall;
    std::shared_ptr<FloorDecorationObject> tileFloor, woodFloor;
    std::shared_ptr<TableDecorationObject> defaultTable, modernTable;
    std::shared_ptr<FlowerDecorationObject> defaultFlowers, roses;
    std::vector<std::shared_ptr<WallDecorationObject>> walls;
    std::vector<std::shared_ptr<FloorDecorationObject>> floors;
    std::vector<std::shared_ptr<TableDecorationObject>> tables;
    std::vector<std::shared_ptr<FlowerDecorationObject>> flowers;

    // Scene objects owned by the engine: null until BuildRestaurant has run, and pointing to new
    // objects after a restart.
    DecorationUIManager* panel = nullptr;
    DecorationManager* manager = nullptr;
    WallDecorationChange* wall = nullptr;
    engine::MeshRenderer* wallSurface = nullptr;
    std::shared_ptr<engine::Material> sceneWall;
    FloorDecorationChange* floor = nullptr;
    engine::MeshRenderer* floorSurface = nullptr;
    Flower* pot = nullptr;
    Table* table = nullptr;
};

}  // namespace decoration_test
