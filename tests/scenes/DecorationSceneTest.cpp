/*
 * Buys a wall and a table through the shop panel in one run, then starts a second run on the same
 * data folder and checks that the scene objects and the summary counts show the same purchases.
 * Run starts both runs, and the static helpers look objects up by name in whichever scene is
 * active. Pointers found in the first run belong to an engine that the second Run destroys, so the
 * test looks the manager and the table up again.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/DecorationSummary.h"
#include "core/Score.h"
#include "core/service/Table.h"
#include "growth/PlatformParts.h"
#include "growth/TableSettings.h"
#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/DecorationUIHolder.h"
#include "growth/decoration/DecorationUIManager.h"
#include "growth/decoration/ShopPanelOpener.h"
#include "growth/decoration/TableDecorationObject.h"
#include "growth/decoration/WallDecorationObject.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/camera/CameraTutorial.h"
#include "scenes/GameRunFixture.h"

namespace {

// The single-level scene as the game builds it: the Burger shop pad sells
// walls and tables through its panel, and a restart shows what was bought.
class DecorationSceneTest : public test::GameRunFixture {
protected:
    // Quit does nothing on the first call and ends the previous run on the second, which makes
    // that one a restart. Statics are not reset in between. A failed ASSERT here leaves just this
    // helper, so the test body would carry on.
    void Run(float seconds) {
        Quit();
        Tutorial::skipTutorial = true;
        Launch().StepSeconds(seconds);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
    }

    // Keeps the player's own height and replaces x and z. A scene with an object tagged Player
    // must be active.
    static void MovePlayer(engine::Vector3 to) {
        engine::GameObject* player = engine::GameObject::FindWithTag("Player");
        player->transform->SetPosition({to.x, player->transform->Position().y, to.z});
    }

    // Null means either that no such object was found or that it lacks the component.
    template <class T>
    static T* Named(const std::string& name) {
        engine::GameObject* object = engine::GameObject::Find(name);
        return object ? object->GetComponent<T>() : nullptr;
    }

    // Matches the name of the decoration a cell offers, not of the cell itself. Empty cells and
    // cells without a decoration are skipped.
    static DecorationUIHolder* Cell(const DecorationManager& manager, const std::string& name) {
        for (const auto& cell : manager.uiHolders)
            if (cell && cell->decorationObject && cell->decorationObject->name == name)
                return cell.Get();
        return nullptr;
    }

    // The TableSettings component tells variants from the table's other children. Direct children
    // are searched, and the first active one wins.
    static engine::GameObject* ShownVariant(const Table& table) {
        for (engine::Transform* child : table.transform->Children())
            if (child->gameObject->ActiveSelf() && child->gameObject->GetComponent<TableSettings>())
                return child->gameObject;
        return nullptr;
    }
};

TEST_F(DecorationSceneTest, TheShopSellsAndARestartShowsWhatWasBought) {
    // The skipped tutorial still runs its food-menu step (20 s once the scene
    // is up) before it shows the pad.
    Run(25.0f);
    auto* pad = Named<ShopPanelOpener>("BurgerDecorationShop");
    auto* manager = Named<DecorationManager>("BurgerDecorationManager");
    auto* table = Named<Table>("BurgerTable1");
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Tutorial::I()->customizationStation.Get(), pad->gameObject);
    ASSERT_NE(ShownVariant(*table), nullptr);
    EXPECT_EQ(ShownVariant(*table)->name, "DefaultTable");
    // Table slots of extension parts are copies of a template that carries the variants too.
    auto* parts = Named<PlatformParts>("BurgerPlatform");
    ASSERT_NE(parts, nullptr);
    EXPECT_NE(parts->defaultSlotPart->GetComponentInChildren<TableSettings>(true), nullptr);

    Score::I()->IncreaseScore(5000);
    MovePlayer(pad->transform->Position());
    engine->StepSeconds(3.0f);  // the panel opens, then its cells pop in
    ASSERT_TRUE(pad->panelOpened);
    // Taken while the wall tab has it switched on and then kept, because the tab click below turns
    // it off and its state is read afterwards.
    engine::Ref<engine::GameObject> wallCamera =
        engine::GameObject::Find("BurgerWallDecorationCamera");
    ASSERT_TRUE(wallCamera);
    DecorationUIHolder* brick = Cell(*manager, "BrickWall");
    ASSERT_NE(brick, nullptr);
    ASSERT_TRUE(brick->buyButton->Click());
    ASSERT_TRUE(manager->uiManager->buttons[DecorationUIManager::TableTab]->Click());
    EXPECT_FALSE(wallCamera->ActiveSelf());
    EXPECT_NE(engine::GameObject::Find("BurgerTableDecorationCamera"), nullptr);
    engine->StepSeconds(1.0f);
    DecorationUIHolder* modern = Cell(*manager, "ModernTable");
    ASSERT_NE(modern, nullptr);
    ASSERT_TRUE(modern->buyButton->Click());
    // Walking off the pad ends the shopping, so a second later the decoration camera can no longer
    // be found.
    MovePlayer({0, 0, -8});
    engine->StepSeconds(1.0f);
    EXPECT_EQ(engine::GameObject::Find("BurgerTableDecorationCamera"), nullptr);
    EXPECT_EQ(ShownVariant(*table)->name, "ModernTable");
    nlohmann::ordered_json summary;
    app::AddDecorationSummaryFields(summary);
    EXPECT_EQ(summary["decorationsBought"], 2);
    // Kept for comparison with the second run, so the test needs a minimum here but no exact
    // count.
    const int shown = summary["decorationsShown"];
    EXPECT_GE(shown, 4);  // three Burger walls and the open tables

    // Five seconds are enough this time: the saved decorations are checked, and the pad is not
    // used.
    Run(5.0f);
    manager = Named<DecorationManager>("BurgerDecorationManager");
    table = Named<Table>("BurgerTable1");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetWallInUse()->name, "BrickWall");
    auto* wall = Named<engine::Renderer>("BurgerWall1");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->GetSharedMaterial(), manager->GetWallInUse()->wallMaterial);
    engine::GameObject* variant = ShownVariant(*table);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->name, "ModernTable");
    // The seat has to come from the variant on show, or the table would still point at the seat of
    // another one.
    EXPECT_EQ(table->sitPosition.Get(), variant->GetComponent<TableSettings>()->sitPosition.Get());
    nlohmann::ordered_json again;
    app::AddDecorationSummaryFields(again);
    EXPECT_EQ(again["decorationsBought"], 2);
    EXPECT_EQ(again["decorationsShown"], shown);
}

}  // namespace
