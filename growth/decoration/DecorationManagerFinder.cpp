/*
 * Publishes the scene's manager list process-wide on Awake and searches it in order by platform
 * type, skipping handles whose manager is gone.
 */
#include "growth/decoration/DecorationManagerFinder.h"

#include "growth/decoration/DecorationManager.h"

void DecorationManagerFinder::Awake() {
    decorationManagers = decorationManagerList;
}

DecorationManager* DecorationManagerFinder::GetDecorationManager(PlatformType pType) {
    for (const engine::Ref<DecorationManager>& manager : decorationManagers)
        if (manager && manager->platformType == pType) return manager.Get();
    return nullptr;
}
