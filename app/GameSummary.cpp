#include "app/GameSummary.h"

#include "core/GameTypes.h"
#include "core/LevelManager.h"
#include "core/Score.h"
#include "growth/MapTransition.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace app {

void AddGameSummaryFields(nlohmann::ordered_json& summary) {
    summary["levelIndex"] = LevelManager::levelIndex;
    // Looked up, never created: a summary must not add a wallet to the scene.
    if (engine::Engine::TryCurrent()) {
        if (const Score* wallet = engine::FindObjectOfType<Score>(true)) {
            summary["score"] = wallet->score;
            summary["lifetimeScore"] = wallet->lifetimeScore;
        }
    }
    summary["currentLand"] = EnumName(MapTransition::currentLand);
}

}  // namespace app
