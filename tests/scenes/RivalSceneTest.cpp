#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSummary.h"
#include "core/Score.h"
#include "core/service/RivalCustomer.h"
#include "core/service/RivalWaiter.h"
#include "growth/MapIndicatorsUI.h"
#include "growth/MapTransition.h"
#include "growth/RivalPlatform.h"
#include "growth/rival/AIPlayer.h"
#include "growth/rival/RivalSidePlatform.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "presentation/tutorial/Tutorial.h"
#include "scenes/GameRunFixture.h"

namespace {

// The rival restaurants, their characters and the map labels as the game
// builds them.
class RivalSceneTest : public test::GameRunFixture {
protected:
    void Start(float seconds) {
        Quit();
        ResetStatics();
        Tutorial::skipTutorial = true;
        Launch().StepSeconds(seconds);
    }

    static int Count(const auto& objects) { return static_cast<int>(objects.size()); }
};

TEST_F(RivalSceneTest, TheFirstMapOpeningBringsTheRivalsTheirCharactersAndTheLabels) {
    Start(5.0f);
    EXPECT_TRUE(engine::FindObjectsOfType<RivalPlatform>().empty());
    ASSERT_EQ(Count(engine::FindObjectsOfType<RivalPlatform>(true)), 3);

    MapTransition::I()->OpenMap();
    engine->StepSeconds(1.0f);
    const auto rivals = engine::FindObjectsOfType<RivalPlatform>();
    ASSERT_EQ(Count(rivals), 3);
    // The side platforms' two waiters each; the rivals have earned none yet.
    EXPECT_EQ(Count(engine::FindObjectsOfType<RivalSidePlatform>()), 3);
    EXPECT_EQ(Count(engine::FindObjectsOfType<RivalWaiter>()), 6);

    // Every rival stands in the map camera's view.
    const engine::Camera* view = MapTransition::I()->mapCamera->GetComponent<engine::Camera>();
    for (const RivalPlatform* rival : rivals) {
        const engine::Vector3 s = view->WorldToViewportPoint(rival->transform->Position());
        EXPECT_TRUE(s.x > 0 && s.x < 1 && s.y > 0 && s.y < 1 && s.z > 0)
            << rival->gameObject->name << " at " << s.ToString();
    }

    // The characters walk the map under their rivals' names.
    std::set<std::string> names;
    for (const AIPlayer* character : engine::FindObjectsOfType<AIPlayer>()) {
        ASSERT_TRUE(character->displayName);
        names.insert(character->displayName->text);
        EXPECT_TRUE(character->navmesh->HasPath() || character->navmesh->PathPending());
    }
    EXPECT_EQ(names, (std::set<std::string>{"Casa Pepe", "Home Run Grill", "El Asador"}));

    // A label for the Burger restaurant and one per rival, with its name.
    const MapIndicatorsUI* labels = engine::FindObjectOfType<MapIndicatorsUI>();
    ASSERT_NE(labels, nullptr);
    ASSERT_EQ(Count(labels->targetIndicators), 4);
    EXPECT_EQ(labels->targetIndicators[0]->playerNameText->text, "Player");
    std::set<std::string> labelled;
    for (std::size_t i = 1; i < labels->targetIndicators.size(); ++i)
        labelled.insert(labels->targetIndicators[i]->playerNameText->text);
    EXPECT_EQ(labelled, names);

    // The player's income grows them: parts, tables with customers, waiters.
    Score::I()->IncreaseScore(20000);
    engine->StepSeconds(12.0f);
    int parts = 0;
    for (const RivalPlatform* rival : rivals) {
        EXPECT_GT(rival->GetEarnedLifeTimeScore(), 1000) << rival->gameObject->name;
        parts += rival->ActivePartCount();
    }
    EXPECT_GE(parts, 3);
    EXPECT_GT(Count(engine::FindObjectsOfType<RivalWaiter>()), 6);
    EXPECT_GT(Count(engine::FindObjectsOfType<RivalCustomer>()), 0);

    nlohmann::ordered_json summary;
    app::AddGameSummaryFields(summary);
    EXPECT_EQ(summary["rivalsActive"], 3);
    EXPECT_EQ(summary["rivalParts"], parts);
    EXPECT_GT(summary["rivalEarnedMax"].get<int>(), 1000);
}

}  // namespace
