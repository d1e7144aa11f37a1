/*
 * Counts the unlock flags in the save file and copies the portal key count into the JSON summary,
 * provided an engine is running.
 */
#include "app/WorldSummary.h"

#include "core/GameTypes.h"
#include "core/SaveManager.h"
#include "platform/Engine.h"
#include "platform/SaveFile.h"

namespace app {

void AddWorldSummaryFields(nlohmann::ordered_json& summary) {
    if (!engine::Engine::TryCurrent()) return;
    // Read from the file, not through the save manager: asking must not add one.
    const engine::SaveFile file;
    // A key missing from the file loads as false, so a new save gives 0, and one with two of the
    // three flags set gives 2.
    int kiosks = 0;
    for (const std::string* key :
         {&SaveManager::HOTDOG_KIOSK_UNLOCK, &SaveManager::DONUT_KIOSK_UNLOCK,
          &SaveManager::ICECREAM_KIOSK_UNLOCK})
        if (file.Load<bool>(*key, false)) ++kiosks;
    summary["kiosksBought"] = kiosks;
    int lands = 0;
    for (const std::string* key : {&SaveManager::BBQ_LAND_UNLOCK, &SaveManager::WINE_LAND_UNLOCK})
        if (file.Load<bool>(*key, false)) ++lands;
    summary["landsBought"] = lands;
    summary["portalKeys"] = file.Load<int>(SaveManager::PORTAL_KEY, 0);
}

}  // namespace app
