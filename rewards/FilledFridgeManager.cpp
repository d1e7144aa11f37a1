/*
 * Fills the player's tray with a run of foods that fly in one after another. FoodSpawner works out
 * each food's place from what the tray already holds, and FoodMoveToTray registers the food before
 * its flight, so the next place is one higher.
 */
#include "rewards/FilledFridgeManager.h"

#include "core/carrying/Server.h"
#include "platform/input/Input.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace {

int CarriedFoods(Server& server) {
    int n = 0;
    // A food already asked to be destroyed may still be listed; counting it would leave a gap in
    // the stack.
    for (const auto& food : server.GetFoodOnTray())
        if (food && !food->IsDestroyRequested()) ++n;
    return n;
}

}  // namespace

void FilledFridgeManager::Update() {
    // A developer's shortcut.
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) ActivateFoodSpawn();
}

void FilledFridgeManager::ActivateFoodSpawn() {
    if (foodCount <= 0 || foodsToSpawn.empty() || !playerServer || !playerServer->tray) return;
    ++fillsStarted;
    StartCoroutine(FoodSpawner());
}

engine::Routine FilledFridgeManager::FoodSpawner() {
    const engine::Vector3 start = foodSpawnPos ? foodSpawnPos->Position() : transform->Position();
    const engine::Quaternion turned = engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f);
    for (int i = 0; i < foodCount; ++i) {
        // Checked again for every food, since the server or its tray may have gone during the
        // wait.
        if (!playerServer || !playerServer->tray || foodsToSpawn.empty()) co_return;
        const engine::Vector3 end =
            playerServer->tray->transform->Position() +
            engine::Vector3::up() *
                (playerServer->foodYOffset +
                 playerServer->foodHeight * static_cast<float>(CarriedFoods(*playerServer)));
        // Models are used in turn: three models and five foods give 0, 1, 2, 0, 1. An unset model
        // adds no food but still takes its turn and its wait.
        const auto& model = foodsToSpawn[static_cast<std::size_t>(i) % foodsToSpawn.size()];
        if (model) {
            engine::GameObject* food = engine::Instantiate(model.Get(), start, turned);
            FoodMoveToTray(food, end);
        }
        co_await engine::WaitForSeconds(FoodIntervalSeconds);
    }
}

void FilledFridgeManager::FoodMoveToTray(engine::GameObject* food, engine::Vector3 endPosition) {
    if (!food || !playerServer) return;
    // Counted at once, so the next food of a fill stacks one place higher.
    playerServer->AddFoodOnTray(food);
    engine::Ref<Server> server = playerServer;
    engine::Sequence::Create()
        .Append(engine::Tween::Move(food->transform, endPosition, FlightSeconds))
        .OnComplete([food, server] {
            if (!server || !server->tray) return;
            food->transform->SetParent(server->tray->transform);
            engine::Vector3 local = food->transform->LocalPosition();
            // The target was fixed at launch, so a tray that moved meanwhile leaves the food off
            // centre; zeroing x and y in the tray's space brings it back, and z is kept.
            local.x = 0.0f;
            local.y = 0.0f;
            food->transform->SetLocalPosition(local);
        })
        .SetTarget(food);
}
